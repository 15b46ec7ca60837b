#pragma once
// Runs the wick binary as a separate process and collects its exit code and both
// streams (no shell involved in the game itself; the test uses one to collect them).

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace wick::testing {

struct WickRun {
  int code = -1;  // the exit code; -1 when killed by a signal
  std::string out;
  std::string err;
};

// `args` go through a shell (tests quote what needs it); `prefix` comes before the
// binary (environment settings).
inline WickRun runWick(const std::string& args, const std::string& prefix = "") {
  TempDir tmp("wick-run");
  const std::string errFile = (tmp.path() / "err.txt").string();
  const std::string cmd = prefix + std::string(WICK_BINARY) + " " + args + " 2>" + errFile;
  WickRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(errFile);
  r.err.assign(std::istreambuf_iterator<char>(e), {});
  return r;
}

}  // namespace wick::testing
