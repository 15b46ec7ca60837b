#include "platform/engine/asset_dir.h"

#include <cstdlib>
#include <system_error>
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
  std::vector<std::filesystem::path> candidates;
  const std::filesystem::path exeDir = executableDir();
  if (!exeDir.empty()) candidates.push_back((exeDir / WICK_DATA_FROM_BIN).lexically_normal());
  const char* env = std::getenv("WICK_ASSETS");
  const bool envSet = env && *env;
  if (envSet) candidates.push_back(env);
  if (!exeDir.empty()) candidates.push_back(exeDir / "assets");

  if (tried) {
    tried->clear();
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (i > 0) *tried += ", ";
      *tried += candidates[i].string();
    }
    if (!envSet) *tried += (candidates.empty() ? "" : ", ") + std::string("WICK_ASSETS (not set)");
  }
  for (const auto& dir : candidates) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return dir;
  }
  return std::nullopt;
}

}  // namespace wick
