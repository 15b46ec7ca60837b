#pragma once
// Reading the game's text files safely: only regular files, never a blocking open
// (a FIFO or a device as a file name), never more than a stated size; and JSON
// parsing where every library error, a number too large for its type and a key
// given twice become one line naming the source.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace wick {

// The bounds of the files the game reads.
inline constexpr size_t kMaxScriptBytes = 32u << 20;     // input scripts and records
inline constexpr size_t kMaxContentBytes = 4u << 20;     // level, language, menu tables
inline constexpr size_t kMaxSettingsBytes = 256u << 10;  // settings.json
inline constexpr size_t kMaxCloudBytes = 8u << 20;       // the local cloud texts

// What became of a read.
enum class ReadResult { Ok, Missing, Refused };

// Reads a whole regular file of at most maxBytes into `text`. A missing file gives
// Missing; anything else that is wrong (a directory, a FIFO, a device, too large,
// unreadable) gives Refused. Both set `error` to "FILE: what is wrong".
ReadResult readTextFile(const std::filesystem::path& file, size_t maxBytes, std::string& text,
                        std::string* error);

// Parses JSON text. On failure returns nullopt and sets `error` to "SOURCE: what"
// (the byte of a syntax error, a number too large, a repeated key).
std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& source,
                                            std::string* error);

// The text with every byte that is not part of valid UTF-8, and every control
// character, written as \xNN: it can be printed on one line or put into JSON.
std::string printableText(const std::string& text);

}  // namespace wick
