/*
 * The first change to a name records its prior state for the destructor to write back, so changes
 * last while the object lives.
 */
#pragma once
// Sets environment variables for one test and puts them back after it.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace wick::testing {

class Environment {
 public:
  void set(const char* name, const char* value) {
    // A repeated name keeps its first record: from 1, setting 2 then 3 still restores 1.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  // nullopt marks a name that was unset, as distinct from one set to empty.
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace wick::testing
