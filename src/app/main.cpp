// wick: the game. `wick --help` lists the options.

#include <iostream>

#include "scenes/game_runner.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = wick::parseArguments(argc, argv, &error);
  if (!options) {
    std::cerr << "wick: " << error << "\n";
    return 2;
  }
  return wick::runGame(*options, std::cout, std::cerr);
}
