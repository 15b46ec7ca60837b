#pragma once
// Settings of the game that are not progress: sound volume and mute, the maker's
// social page, the advertising identifiers, whether the sign-in service is there.
// Kept as JSON in settings.json beside the save.

#include <filesystem>
#include <string>

namespace wick {

class Engine;

struct Settings {
  float volume = 0.8f;  // 0..1
  bool muted = false;
  std::string socialPage = "https://www.example.com/wick";
  std::string adGameId = "4075923";
  bool adTestMode = false;
  bool signInAvailable = true;
  // Advertising stand-in: off makes every placement never ready.
  bool adsEnabled = true;
  // Where cloud backups go: "directory" (cloudDir, empty: beside the save) or
  // "webdav" (cloudUrl, with the login in cloudCredentials or the environment).
  std::string cloudBackend = "directory";
  std::string cloudDir;
  std::string cloudUrl;
  std::string cloudCredentials;
  std::string cloudCaFile;  // a certificate authority a self-hosted server's certificate needs
  // The language the player chose in the settings window ("en", "de", ...); empty
  // follows the user's locale.
  std::string language;

  // Reads a settings file; a missing file gives the defaults, a bad field keeps its
  // default and sets `error` naming the file and the field.
  static Settings load(const std::filesystem::path& file, std::string* error);
  // The same from the text of such a file; `source` names it in the error.
  static Settings fromText(const std::string& text, const std::string& source, std::string* error);
  // Writes the file atomically (temporary file, then rename); false on failure.
  bool save(const std::filesystem::path& file, std::string* error) const;
};

// The settings of the running game (an engine service; defaults when none).
Settings& gameSettings();
// Writes the running game's settings back to where they came from (logs failures).
void saveGameSettings();
// Reads settings.json from the save directory into the engine's service.
void installSettings(Engine& engine, const std::filesystem::path& saveDir);

}  // namespace wick
