#include "platform/engine/asset_dir.h"

#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

// The data folder relative to the folder of the installed binary, set by the build from
// the install layout (for example "../share/wick").
#ifndef WICK_DATA_FROM_BIN
#define WICK_DATA_FROM_BIN "../share/wick"
#endif

namespace wick {

std::filesystem::path executableDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path();
}

std::optional<std::filesystem::path> findAssetDir(std::string* tried) {
  // Each candidate in order, with how the error message names it.
  std::vector<std::pair<std::filesystem::path, std::string>> candidates;
  const std::filesystem::path exeDir = executableDir();
  if (!exeDir.empty()) {
    const auto installed = (exeDir / WICK_DATA_FROM_BIN).lexically_normal();
    candidates.emplace_back(installed, installed.string());
  }
  const char* env = std::getenv("WICK_ASSETS");
  if (env && *env) {
    candidates.emplace_back(env, std::string(env) + " (WICK_ASSETS)");
  } else {
    candidates.emplace_back(std::filesystem::path(), "WICK_ASSETS (not set)");
  }
  if (!exeDir.empty()) candidates.emplace_back(exeDir / "assets", (exeDir / "assets").string());

  if (tried) {
    tried->clear();
    for (const auto& [dir, name] : candidates) *tried += (tried->empty() ? "" : ", ") + name;
  }
  for (const auto& [dir, name] : candidates) {
    std::error_code ec;
    if (!dir.empty() && std::filesystem::is_directory(dir, ec)) return dir;
  }
  return std::nullopt;
}

}  // namespace wick
