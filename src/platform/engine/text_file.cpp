/*
 * Reads a regular file into a string under a byte limit, parses JSON while refusing repeated keys,
 * and escapes text for printing on one line. Failures come back as a return value plus a one-line
 * message, which is written only when the caller passes a place for it. Keys and numbers quoted in
 * the JSON messages pass through printableText first, because they come from the input. Nothing is
 * kept between calls: the record of seen keys lives on the stack of a single parse.
 */
#include "platform/engine/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace wick {

namespace {

// The caller has already ruled out regular files, so these phrases only have to tell the other
// kinds apart.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// The JSON reader's repeated-key check: one set of seen keys per open object.
struct KeyGuard {
  // Used as a stack whose back is the innermost open object. A nested object may therefore reuse
  // its parent's key: {"a":{"a":1}} passes, {"a":1,"a":2} does not.
  std::vector<std::vector<std::string>> open;
  // Filled just before the throw, since RepeatedKey itself carries nothing.
  std::string repeated;
};

struct RepeatedKey {};

}  // namespace

ReadResult readTextFile(const std::filesystem::path& file, size_t maxBytes, std::string& text,
                        std::string* error) {
  auto refuse = [&](const std::string& what, ReadResult r = ReadResult::Refused) {
    if (error) *error = file.string() + ": " + what;
    return r;
  };
  // Cleared before the first check, so a refused read never leaves the caller's old text in place.
  text.clear();
  // O_NONBLOCK: opening a FIFO with no writer must not wait for one.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Saved at once, because building the message may change errno.
    const int e = errno;
    if (e == ENOENT) return refuse("cannot be read", ReadResult::Missing);
    return refuse(std::string("cannot be read (") + std::strerror(e) + ")");
  }
  // Closes the descriptor on every way out, including an exception thrown while the text grows.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks about the open descriptor, not the path, so the file that is checked is the file that is
  // read.
  if (::fstat(fd, &st) != 0) return refuse("cannot be read");
  if (!S_ISREG(st.st_mode)) return refuse(std::string("is ") + kindOf(st.st_mode) + ", not a file");
  // Checked before the reserve below, which therefore never asks for more than maxBytes.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    return refuse("is larger than " + std::to_string(maxBytes) + " bytes");
  }
  text.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal arrived before any byte was read; nothing is lost by trying again.
      if (errno == EINTR) continue;
      text.clear();
      return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (text.size() + static_cast<size_t>(n) > maxBytes) {
      text.clear();
      return refuse("is larger than " + std::to_string(maxBytes) + " bytes");
    }
    text.append(buf, static_cast<size_t>(n));
  }
  return ReadResult::Ok;
}

std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& source,
                                            std::string* error) {
  using nlohmann::json;
  auto fail = [&](const std::string& what) -> std::optional<json> {
    if (error) *error = source + ": " + what;
    return std::nullopt;
  };
  KeyGuard guard;
  // Returning true keeps each parsed value; a repeated key leaves by exception, which stops the
  // parse at that point.
  const json::parser_callback_t check = [&guard](int, json::parse_event_t event,
                                                 json& parsed) -> bool {
    switch (event) {
      case json::parse_event_t::object_start:
        guard.open.emplace_back();
        break;
      case json::parse_event_t::object_end:
        if (!guard.open.empty()) guard.open.pop_back();
        break;
      case json::parse_event_t::key: {
        if (guard.open.empty()) break;
        auto& seen = guard.open.back();
        const std::string& key = parsed.get_ref<const std::string&>();
        for (const auto& k : seen) {
          if (k == key) {
            guard.repeated = key;
            throw RepeatedKey{};
          }
        }
        seen.push_back(key);
        break;
      }
      default:
        break;
    }
    return true;
  };
  try {
    return json::parse(text, check);
  } catch (const RepeatedKey&) {
    return fail("the key \"" + printableText(guard.repeated) + "\" appears twice in one object");
  } catch (const json::parse_error& e) {
    return fail("not valid JSON at byte " + std::to_string(e.byte));
  } catch (const json::out_of_range& e) {
    // 406: a number that does not fit a double ("1e999").
    std::string what = e.what();
    // The library quotes the offending number, so the text between the first and last apostrophe
    // is taken; without a pair the number stays empty.
    const auto q = what.find('\'');
    const auto r = what.rfind('\'');
    const std::string number = q != std::string::npos && r > q ? what.substr(q + 1, r - q - 1) : "";
    return fail("the number " + printableText(number) + " is too large");
  } catch (const json::exception& e) {
    return fail(std::string("cannot be read as JSON (") + e.what() + ")");
  }
}

std::string printableText(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  auto escape = [&](unsigned char c) {
    static const char* hex = "0123456789abcdef";
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
  };
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Stays 0 for bytes that cannot start a sequence (0x80 to 0xc1, 0xf5 to 0xff), which sends
    // them to the escape below.
    size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x20 || c == 0x7f) {
      escape(c);  // a control character would break the line it is printed in
      ++i;
      continue;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    } else if (c >= 0xc2 && c <= 0xdf) {
      len = 2;
      cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      len = 3;
      cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      len = 4;
      cp = c & 0x07;
    }
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xc0) != 0x80) ok = false;
      // Each continuation byte adds six bits: e2 82 ac gives 2, then 130, then 8364, which is
      // U+20AC.
      cp = (cp << 6) | (d & 0x3f);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
               (cp >= 0xd800 && cp <= 0xdfff))) {
      ok = false;
    }
    if (ok) {
      out.append(s, i, len);
      i += len;
    } else {
      // Only the first byte is escaped and the next one is examined afresh, so e2 41 becomes \xe2A
      // and the letter survives.
      escape(c);
      ++i;
    }
  }
  return out;
}

}  // namespace wick
