#pragma once
// Where the game's data folder is. It is looked up at run time, never compiled in, so that
// the binary can be installed, packaged or moved: first beside the executable as an
// installed tree keeps it (`../share/wick` from `bin/`), then the folder named by the
// environment variable WICK_ASSETS, then the `assets` link a build folder keeps beside its
// binaries.

#include <filesystem>
#include <optional>
#include <string>

namespace wick {

// The folder of the running executable; empty when the system cannot tell.
std::filesystem::path executableDir();

// The first candidate folder that exists, or nullopt; `tried` (when given) lists every
// candidate looked at in order, for the error message.
std::optional<std::filesystem::path> findAssetDir(std::string* tried = nullptr);

}  // namespace wick
