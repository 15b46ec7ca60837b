#include "platform/store/save_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/store/browser_storage.h"
#include "platform/store/save_writer.h"

namespace wick {

namespace fs = std::filesystem;

namespace {

// ---- SQLite ownership ----

struct DbCloser {
  // sqlite3_close_v2 accepts a connection that still has open statements and frees it with the
  // last of them; sqlite3_close would refuse and leave it open.
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Leaves a cached statement ready for its next use, so no read transaction stays open.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() {
    // Clearing drops the pointers that bindBytes() left to the caller's memory, which may be gone
    // by the next use. The reset comes first because a statement in the middle of a run refuses
    // new bindings.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

// ---- Layout on disk ----

constexpr const char* kFileName = "save.db";
constexpr int kApplicationId = 0x5749434B;  // "WICK" at offset 68 of the file header
// checkDatabase() accepts this version alone. A writable open moves a file with another version
// aside, so raising the number needs a step that converts existing saves.
constexpr int kSchemaVersion = 1;
// How long SQLite keeps retrying on a locked file before it returns SQLITE_BUSY. The calling
// thread is blocked meanwhile, until startWriter() sets the shorter wait.
constexpr int kBusyTimeoutMs = 1000;
// The writer thread waits this long for a lock before it tries again later.
constexpr int kWriterBusyTimeoutMs = 20;

// Stored kind codes: fixed numbers, independent of the order of the Kind enum.
constexpr int kCodeInt = 1;
// Existing files hold these codes, so a new kind needs a new number and a used one must not change
// its meaning. Zero stays free to mark a row that holds no value.
constexpr int kCodeFloat = 2;
constexpr int kCodeIntArray = 3;
constexpr int kCodeBoolArray = 4;

// One transaction covers the table and both header numbers, so a process killed halfway leaves an
// empty database or a complete one. checkDatabase() compares the column names, types and flags
// with a fixed text, which has to change along with this table.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE entries("
    "  key BLOB NOT NULL PRIMARY KEY,"
    "  kind INTEGER NOT NULL,"
    "  value BLOB NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1464419147;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
// The SQL text cannot take the constants, so it repeats them in decimal: 0x5749434B is 1464419147.
// Changing only the constant stops the build here.
static_assert(kApplicationId == 1464419147 && kSchemaVersion == 1, "keep kCreateSchema in step");

constexpr const char* kSelectSql = "SELECT kind, value FROM entries WHERE key = ?1";
// The update replaces the kind along with the value, so a key saved as an int can later be saved
// as an array without being removed first.
constexpr const char* kUpsertSql =
    "INSERT INTO entries(key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
// Blobs sort byte by byte as unsigned values, the same order std::map gives std::string keys, so
// entries() lists keys alike with and without a writer.
constexpr const char* kListSql = "SELECT key, kind, value FROM entries ORDER BY key";

int kindCode(Kind kind) {
  switch (kind) {
    case Kind::Int:
      return kCodeInt;
    case Kind::Float:
      return kCodeFloat;
    case Kind::IntArray:
      return kCodeIntArray;
    case Kind::BoolArray:
      return kCodeBoolArray;
  }
  // Reached only with a number outside the enum. No stored kind has code 0, so decodeValue() would
  // refuse such a row.
  return 0;
}

// Writes the lowest byte first whatever the machine's own order, so a save reads the same
// everywhere: 258 becomes the bytes 02 01 00 00.
void appendU32(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
  out.push_back(static_cast<char>((v >> 16) & 0xFF));
  out.push_back(static_cast<char>((v >> 24) & 0xFF));
}

// The inverse of appendU32(); the caller guarantees four bytes at `p`. Each byte is widened to
// unsigned before the shift, since a high byte of 0x80 or more shifted by 24 would not fit a
// signed int.
uint32_t readU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Binds bytes as a blob; a zero-length blob needs a non-null pointer or it becomes NULL.
int bindBytes(sqlite3_stmt* stmt, int index, const std::string& bytes) {
  static const char kNothing = 0;
  const char* data = bytes.empty() ? &kNothing : bytes.data();
  return sqlite3_bind_blob64(stmt, index, data, bytes.size(), SQLITE_STATIC);
}

std::string columnBytes(sqlite3_stmt* stmt, int column) {
  // The blob pointer is fetched before the size, the order SQLite asks for. It is null for a
  // zero-length blob as well as for NULL, and both come back as an empty string.
  const void* data = sqlite3_column_blob(stmt, column);
  const int size = sqlite3_column_bytes(stmt, column);
  if (data == nullptr || size <= 0) return {};
  return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Keys are arbitrary bytes; log lines show them escaped and shortened.
std::string printableKey(const std::string& key) {
  // The limit counts bytes of the key, not characters shown: 60 bytes that all need escaping take
  // 240 characters. Quotes and backslashes are escaped too, so the text between the outer quotes
  // has one reading.
  constexpr size_t kMaxShown = 60;
  std::string out = "'";
  for (size_t i = 0; i < key.size() && i < kMaxShown; ++i) {
    // Without the unsigned type a byte such as 0xE9 could be sign-extended and print as eight hex
    // digits instead of \xE9.
    const auto c = static_cast<unsigned char>(key[i]);
    if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  if (key.size() > kMaxShown) out += "...";
  return out + "'";
}

// Decodes one stored value; nullopt with `why` filled when the row cannot be a value.
std::optional<Value> decodeValue(int code, const std::string& bytes, std::string& why) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  switch (code) {
    case kCodeInt:
    case kCodeFloat:
      // A wrong length leaves the switch for the shared message at the end, while the other
      // refusals fill `why` themselves and return at once.
      if (n != 4) break;
      if (code == kCodeInt) return Value(static_cast<int32_t>(readU32(p)));
      return Value(std::bit_cast<float>(readU32(p)));
    case kCodeIntArray: {
      // Zero bytes are a valid, empty array. 12 bytes give three numbers, and 10 are refused
      // because the last number would be cut short.
      if (n % 4 != 0) break;
      std::vector<int32_t> values(n / 4);
      for (size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<int32_t>(readU32(p + 4 * i));
      }
      return Value(std::move(values));
    }
    case kCodeBoolArray: {
      std::vector<bool> values(n);
      for (size_t i = 0; i < n; ++i) {
        // Only 0 and 1 are ever written by saveBoolArray(), so another byte means the row is not
        // what its kind code says, and the whole array is refused rather than read in part.
        if (p[i] > 1) {
          why = "bool[] holds byte " + std::to_string(p[i]) + " at " + std::to_string(i);
          return std::nullopt;
        }
        values[i] = p[i] == 1;
      }
      return Value(std::move(values));
    }
    default:
      why = "unknown kind code " + std::to_string(code);
      return std::nullopt;
  }
  why = (code == kCodeInt     ? "int"
         : code == kCodeFloat ? "float"
                              : "int[]") +
        std::string(" of impossible length ") + std::to_string(n) + " bytes";
  return std::nullopt;
}

// ---- Opening ----

enum class Outcome {
  Ok,
  Damaged,   // the file is not a usable save: set it aside
  Unusable,  // the file may be fine but cannot be opened this way (permissions, locks)
};

// Carries the connection together with the verdict on it, so dropping an attempt on any path
// closes the connection. It starts as Unusable: an attempt that no check has passed is not taken
// for a good one.
struct Attempt {
  DbHandle db;
  Outcome outcome = Outcome::Unusable;
  std::string why;
};

bool isDamageCode(int rc) {
  // Extended result codes keep the primary code in their low byte. SQLITE_CORRUPT_VTAB is 267, and
  // 267 & 0xFF is 11, which is SQLITE_CORRUPT.
  const int primary = rc & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs `sql` (no parameters) and hands each row to `onRow`; returns the SQLite result code.
template <typename OnRow>
int query(sqlite3* db, const char* sql, OnRow onRow) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  // Takes ownership before the result is looked at, so each return finalizes the statement. After
  // a failed prepare the pointer is null and there is nothing to finalize.
  StatementHandle stmt(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) onRow(stmt.get());
  // The normal end of rows is turned into SQLITE_OK so that callers compare with a single code. On
  // an error `onRow` may already have seen some of the rows.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Fails the attempt from a SQLite error, telling damage apart from lack of access.
Attempt failed(Attempt attempt, int rc, const std::string& what) {
  attempt.outcome = isDamageCode(rc) ? Outcome::Damaged : Outcome::Unusable;
  // The connection's own message says more than the code, but holds only until the next call on
  // it, so it is copied here. Without a connection the general text for the code has to do.
  const std::string message = attempt.db ? sqlite3_errmsg(attempt.db.get()) : sqlite3_errstr(rc);
  attempt.why = what.empty() ? message : what + ": " + message;
  return attempt;
}

Attempt damaged(Attempt attempt, std::string why) {
  attempt.outcome = Outcome::Damaged;
  attempt.why = std::move(why);
  return attempt;
}

// Checks the integrity and the layout of an open database, creating the layout when the
// database is empty and writable.
Attempt checkDatabase(Attempt attempt, bool writable) {
  sqlite3* db = attempt.db.get();
  // Opening does not read the file yet; this query does, so a file that is no database shows up
  // here as SQLITE_NOTADB. The argument 1 stops the check at the first problem, and a sound
  // database gives the single row "ok".
  std::string verdict;
  int rc =
      query(db, "PRAGMA integrity_check(1)", [&](sqlite3_stmt* s) { verdict = columnText(s, 0); });
  if (rc != SQLITE_OK) return failed(std::move(attempt), rc, "");
  if (verdict != "ok") return damaged(std::move(attempt), "integrity check: " + verdict);

  // The three reads form a chain in which the first failure skips the rest, so `rc` describes that
  // failure. A database that was just created gives zero for all three.
  int appId = 0, version = 0, objects = 0;
  rc = query(db, "PRAGMA application_id",
             [&](sqlite3_stmt* s) { appId = sqlite3_column_int(s, 0); });
  if (rc == SQLITE_OK) {
    rc = query(db, "PRAGMA user_version",
               [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
  }
  if (rc == SQLITE_OK) {
    rc = query(db, "SELECT count(*) FROM sqlite_schema",
               [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
  }
  if (rc != SQLITE_OK) return failed(std::move(attempt), rc, "cannot read the layout");

  // All three must be zero before a layout is created. A database with tables but no application
  // id belongs to something else and is refused further down, with its contents untouched.
  if (appId == 0 && version == 0 && objects == 0) {
    if (!writable) {
      attempt.outcome = Outcome::Unusable;
      // openDirForReading() compares with this exact text to tell an empty save from an unreadable
      // one, so the two strings must change together.
      attempt.why = "the file is empty and cannot be written";
      return attempt;
    }
    rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      // The error text is taken before the rollback, which would replace it. The rollback ends a
      // transaction the script may have left open; if BEGIN itself failed there is none, and its
      // complaint is ignored. The connection has moved into `result` by then.
      Attempt result = failed(std::move(attempt), rc, "cannot create the table");
      sqlite3_exec(result.db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      return result;
    }
    attempt.outcome = Outcome::Ok;
    return attempt;
  }
  if (appId != kApplicationId) {
    return damaged(std::move(attempt),
                   "not a save file (application id " + std::to_string(appId) + ")");
  }
  if (version != kSchemaVersion) {
    return damaged(std::move(attempt), "unknown save layout version " + std::to_string(version));
  }
  // Builds one text from each column's name, type, NOT NULL flag and place in the primary key.
  // "key BLOB 11;" is thus a required column that is first in the key, and "kind INTEGER 10;" a
  // required one outside it. A missing table yields no rows, hence an empty text that does not
  // match either.
  std::string columns;
  rc = query(db, "PRAGMA table_info(entries)", [&](sqlite3_stmt* s) {
    columns += columnText(s, 1) + " " + columnText(s, 2) + " " +
               std::to_string(sqlite3_column_int(s, 3)) + std::to_string(sqlite3_column_int(s, 5)) +
               ";";
  });
  if (rc != SQLITE_OK) return failed(std::move(attempt), rc, "cannot read the table layout");
  if (columns != "key BLOB 11;kind INTEGER 10;value BLOB 10;") {
    return damaged(std::move(attempt), "wrong table layout");
  }
  attempt.outcome = Outcome::Ok;
  return attempt;
}

Attempt openDatabase(const std::string& name, int flags, bool writable) {
  Attempt attempt;
  sqlite3* raw = nullptr;
  // SQLITE_OPEN_NOMUTEX leaves the connection without a lock of its own, so two threads must not
  // use it at once. The load and save paths keep to this by staying off it while a writer exists.
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  attempt.db.reset(raw);  // a handle comes back even when opening fails
  if (rc != SQLITE_OK) return failed(std::move(attempt), rc, "cannot open");
  // From here on errors arrive as extended codes, which is why isDamageCode() and commitBatch()
  // mask them before comparing.
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // Look before touching: a file that turns out not to be ours must be set aside unchanged.
  attempt = checkDatabase(std::move(attempt), writable);
  // `raw` stays valid for the calls below, as moving the attempt hands on the same connection
  // without closing it. An in-memory database also gets here; it keeps its own journal mode and
  // reports no error for the request.
  if (attempt.outcome != Outcome::Ok || !writable) return attempt;
  // The write-ahead log keeps every committed save through a killed process (the way
  // phones end apps). NORMAL syncs at checkpoints rather than at each commit: a power
  // cut may roll back the newest saves but never damages the file, and a save costs
  // no disk flush in the frame that makes it (a level clear writes four keys at once).
  rc = query(raw, "PRAGMA journal_mode = WAL", [](sqlite3_stmt*) {});
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(raw, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) return failed(std::move(attempt), rc, "cannot set up the journal");
  return attempt;
}

// Percent-escapes a path for a "file:" URI.
std::string fileUri(const fs::path& file, const char* parameters) {
  // A "?", "#" or "%" in a directory name would otherwise end the path or start an escape, and
  // SQLite would open another file. "my saves" becomes "my%20saves"; characters outside ASCII are
  // escaped byte by byte.
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri.push_back(static_cast<char>(c));
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    }
  }
  return uri + "?" + parameters;
}

// A free name beside `file`: save.db.damaged-YYYYMMDD-HHMMSS, with -2, -3... if taken.
fs::path asideName(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.filename().string() + ".damaged-" + stamp;
  fs::path candidate = file.parent_path() / base;
  std::error_code ec;
  // A rename would silently replace an earlier file of the same name. The log's name is tested
  // too, because setAside() moves the log under the same base. A second damaged file within one
  // second gets "-2". An error from the test counts as free, which ends the loop.
  for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + "-wal", ec); ++n) {
    candidate = file.parent_path() / (base + "-" + std::to_string(n));
  }
  return candidate;
}

// What a path is when it exists and is not a regular file (symbolic links followed).
const char* notAFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // Null means there is no reason to refuse the path, not that a file is there. A missing path, a
  // link to nothing and a failed status call all give null, and the open that follows deals with
  // them.
  if (ec || !fs::exists(st) || fs::is_regular_file(st)) return nullptr;
  switch (st.type()) {
    case fs::file_type::directory:
      return "a directory";
    case fs::file_type::fifo:
      return "a pipe";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
      return "a device";
    default:
      return "something else";
  }
}

// Moves the damaged file (and its log files, which belong to it) aside; never deletes them.
bool setAside(const fs::path& file, const fs::path& aside, std::string& why) {
  std::error_code ec;
  // The connection must be closed before this. The result depends on this rename alone: if it
  // fails, the log files stay where they are and nothing has been moved.
  fs::rename(file, aside, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  // SQLite finds a log by the database's name. Left behind, the old log would sit beside the new
  // save, and the file moved aside would lack the saves held only in its log.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = file.string() + suffix;
    if (fs::exists(companion, ec)) fs::rename(companion, aside.string() + suffix, ec);
  }
  return true;
}

}  // namespace

// ---- Free functions ----

void logToStderr(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
}

fs::path defaultSaveDir() {
  // Relative values are ignored, as the XDG base directory rules ask.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return fs::path(dataHome) / "wick";
  const char* home = std::getenv("HOME");
  std::string homeDir = home != nullptr ? home : "";
  // An empty HOME is treated like an unset one, and the user database is asked instead.
  if (homeDir.empty()) {
    passwd entry{};
    passwd* found = nullptr;
    // The strings in `entry` point into this buffer, so pw_dir is copied into homeDir before the
    // block ends. An unknown user gives a zero result with `found` null, hence both tests.
    char buf[4096];
    if (getpwuid_r(getuid(), &entry, buf, sizeof buf, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
      homeDir = found->pw_dir;
    }
  }
  return fs::path(homeDir) / ".local" / "share" / "wick";
}

std::string kindName(Kind kind) {
  switch (kind) {
    case Kind::Int:
      return "int";
    case Kind::Float:
      return "float";
    case Kind::IntArray:
      return "int[]";
    case Kind::BoolArray:
      return "bool[]";
  }
  return "?";
}

// ---- Store ----

struct SaveStore::Impl {
  LogSink log;
  // Also the mode when no database could be opened at all. The connection and statements are then
  // null: loads find nothing, and saves return false with a log line.
  Mode mode = Mode::Memory;
  fs::path file;
  // Declared before the statements: they are finalized first, then the connection closes.
  DbHandle db;
  // adopt() sets the three statements together or not at all, so testing the one about to be used
  // is enough.
  StatementHandle select;
  StatementHandle upsert;
  StatementHandle list;
  // Keys whose stored row could not be decoded and was reported already.
  std::set<std::string> reportedBadKeys;
  // With a writer thread: every row as stored or handed over (kind code and bytes), which
  // loads answer from; the connection then belongs to the writer. Declared last: the writer
  // stops (committing what it holds) before anything else goes.
  std::map<std::string, std::pair<int, std::string>> rows;
  std::unique_ptr<SaveWriter> writer;

  // Sends one line: SQLite's own reports (an integrity check) may span several.
  void say(std::string line) const {
    for (char& c : line) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    if (!log) return;
    try {
      log(line);
    } catch (...) {
      // A failing log sink must not turn a handled problem into a crash.
    }
  }

  std::string where() const { return mode == Mode::Memory ? "the in-memory save" : file.string(); }

  // Takes over an open, checked connection and prepares the cached statements.
  bool adopt(DbHandle handle, Mode newMode, fs::path newFile, std::string& why) {
    // Everything is prepared in locals first. If one statement fails, the members are unchanged
    // and the new connection closes on return, which leaves openMemory() free to adopt another.
    StatementHandle prepared[3];
    const char* sql[3] = {kSelectSql, kUpsertSql, kListSql};
    for (int i = 0; i < 3; ++i) {
      sqlite3_stmt* raw = nullptr;
      const int rc =
          sqlite3_prepare_v3(handle.get(), sql[i], -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
      prepared[i].reset(raw);
      if (rc != SQLITE_OK) {
        why = std::string("cannot prepare statements: ") + sqlite3_errmsg(handle.get());
        return false;
      }
    }
    select = std::move(prepared[0]);
    upsert = std::move(prepared[1]);
    list = std::move(prepared[2]);
    db = std::move(handle);
    mode = newMode;
    file = std::move(newFile);
    return true;
  }

  // An empty reason means that memory was asked for or that there is nothing to read yet, so no
  // line is logged.
  void openMemory(const std::string& reason) {
    if (!reason.empty()) say("save store: " + reason + "; progress is kept in memory only");
    Attempt attempt = openDatabase(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true);
    // Starts with the opening error, because adopt() runs only after a successful open and fills
    // `why` only when it fails itself.
    std::string why = attempt.why;
    if (attempt.outcome != Outcome::Ok || !adopt(std::move(attempt.db), Mode::Memory, {}, why)) {
      say("save store: cannot even open an in-memory save (" + why + "); nothing will be kept");
    }
  }

  void openDir(const fs::path& dir) {
    // Each way out of this method has either adopted a connection or handed over to openMemory().
    // An existing directory is no error for create_directories.
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
      openMemory("cannot create save directory " + dir.string() + " (" +
                 (ec ? ec.message() : std::string("not a directory")) + ")");
      return;
    }
    const fs::path path = dir / kFileName;
    std::string why;
    // A pipe, socket or device under the save's name would block the open or be no save
    // at all: it is moved aside unopened (a rename never opens it).
    if (const char* kind = notAFile(path)) {
      const fs::path aside = asideName(path);
      if (!setAside(path, aside, why)) {
        openMemory("save file " + path.string() + " is " + kind + ", not a file, and cannot be " +
                   "moved aside (" + why + ")");
        return;
      }
      say("save store: save file " + path.string() + " is " + kind + ", not a file; moved it to " +
          aside.string() + " and started an empty save");
    }
    Attempt attempt = openDatabase(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true);
    if (attempt.outcome == Outcome::Damaged) {
      const std::string damage = attempt.why;
      attempt.db.reset();  // close before moving the file
      const fs::path aside = asideName(path);
      if (!setAside(path, aside, why)) {
        openMemory("save file " + path.string() + " is damaged (" + damage +
                   ") and cannot be moved aside (" + why + ")");
        return;
      }
      say("save store: save file " + path.string() + " is damaged (" + damage + "); moved it to " +
          aside.string() + " and started an empty save");
      // The name is free now, so this open creates a new file with an empty table. Its outcome
      // goes through the same tests below as a first try.
      attempt = openDatabase(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true);
    }
    if (attempt.outcome == Outcome::Ok) {
      // A write-protected file opens for reading only, without an error.
      const bool readOnly = sqlite3_db_readonly(attempt.db.get(), "main") == 1;
      if (adopt(std::move(attempt.db), readOnly ? Mode::ReadOnly : Mode::Disk, path, why)) {
        if (readOnly) {
          say("save store: save file " + path.string() +
              " is read-only; progress loads but will not be saved");
        }
        return;
      }
      openMemory("cannot use save file " + path.string() + " (" + why + ")");
      return;
    }
    if (attempt.outcome == Outcome::Unusable) {
      // Perhaps only writing is refused: keep the player's progress readable.
      const std::string writeProblem = attempt.why;
      // The order matters. "mode=ro" still honours locks and reads the write-ahead log, so it sees
      // the newest saves, but it may need the log's index file. "immutable=1" skips locks and log
      // alike and reads just the main file, which can work where the first does not.
      for (const char* parameters : {"mode=ro", "immutable=1"}) {
        Attempt reader =
            openDatabase(fileUri(path, parameters), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false);
        if (reader.outcome != Outcome::Ok) continue;
        if (adopt(std::move(reader.db), Mode::ReadOnly, path, why)) {
          say("save store: save file " + path.string() + " is read-only (" + writeProblem +
              "); progress loads but will not be saved");
          return;
        }
      }
      openMemory("cannot open save file " + path.string() + " (" + writeProblem + ")");
      return;
    }
    // Left for a file that is judged damaged even after the old one was moved aside; there is no
    // second round of moving.
    openMemory("cannot use save file " + path.string() + " (" + attempt.why + ")");
  }

  // A look that changes nothing: no file or table is created, nothing is moved aside.
  void openDirForReading(const fs::path& dir) {
    const fs::path path = dir / kFileName;
    std::error_code ec;
    // symlink_status does not follow links, so a link to nothing counts as present and leads to a
    // reported failure, while a name that is really absent gives a quiet, empty save.
    if (!fs::exists(fs::symlink_status(path, ec))) {
      openMemory("");
      return;
    }
    if (const char* kind = notAFile(path)) {
      openMemory("save file " + path.string() + " is " + kind + ", not a file; nothing read");
      return;
    }
    // With its write-ahead log beside it the log holds saves too; without one the file
    // holds everything and is read as it lies, so that no log file gets created.
    const bool hasLog = fs::exists(path.string() + "-wal", ec);
    std::string why;
    Attempt reader = openDatabase(fileUri(path, hasLog ? "mode=ro" : "immutable=1"),
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false);
    if (reader.outcome == Outcome::Ok && adopt(std::move(reader.db), Mode::ReadOnly, path, why)) {
      return;
    }
    if (reader.outcome == Outcome::Unusable &&
        reader.why == "the file is empty and cannot be written") {
      openMemory("");  // an empty file holds no keys yet
      return;
    }
    // An empty reader.why means the open succeeded and adopt() failed, in which case `why` has the
    // reason.
    openMemory("save file " + path.string() + " cannot be read (" +
               (reader.why.empty() ? why : reader.why) + "); left as it is");
  }

  bool saveBytes(const std::string& key, Kind kind, const std::string& bytes) {
    if (writer) {
      rows[key] = {kindCode(kind), bytes};
      reportedBadKeys.erase(key);
      writer->enqueue({key, kindCode(kind), bytes});
      deliverReports();
      return true;
    }
    if (!upsert) {
      say("save store: cannot save key " + printableKey(key) + ": no save is open");
      return false;
    }
    sqlite3_stmt* stmt = upsert.get();
    StatementUse use(stmt);
    int rc = bindBytes(stmt, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, kindCode(kind));
    if (rc == SQLITE_OK) rc = bindBytes(stmt, 3, bytes);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
      say("save store: could not save key " + printableKey(key) + " to " + where() + ": " +
          sqlite3_errmsg(db.get()));
      return false;
    }
    reportedBadKeys.erase(key);
    // Committed: in the browser it reaches the page's storage now.
    if (mode == SaveStore::Mode::Disk) persistBrowserStorage();
    return true;
  }

  // ---- Writer thread ----

  std::optional<Value> decodeCached(const std::string& key, int code, const std::string& bytes) {
    std::string why;
    std::optional<Value> value = decodeValue(code, bytes, why);
    // insert() reports true only for a key not yet in the set, so a value that is loaded every
    // frame is logged once and not every time.
    if (!value && reportedBadKeys.insert(key).second) {
      say("save store: key " + printableKey(key) + " in " + where() + " is unreadable (" + why +
          "); treating it as absent");
    }
    return value;
  }

  void deliverReports() {
    // commitBatch() hands back its error text instead of logging it. The lines are passed to the
    // log sink here, on the thread that uses the store.
    if (!writer) return;
    for (std::string& line : writer->takeReports()) say(std::move(line));
  }

  // Runs on the writer thread, which owns the connection from startWriter() on.
  SaveWriter::Result commitBatch(const std::vector<SaveWriter::Item>& batch, std::string& why) {
    sqlite3* handle = db.get();
    auto busy = [](int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; };
    // Takes the write lock at the start, so a lock held elsewhere shows before any row is written.
    // No transaction is open in that case and there is nothing to roll back.
    int rc = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (busy(rc)) return SaveWriter::Result::Busy;
    std::string failedKey;
    if (rc == SQLITE_OK) {
      for (const SaveWriter::Item& item : batch) {
        sqlite3_stmt* stmt = upsert.get();
        // Scoped to one item, so the statement is reset and unbound before the next item binds to
        // it and before the commit.
        StatementUse use(stmt);
        rc = bindBytes(stmt, 1, item.key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, item.code);
        if (rc == SQLITE_OK) rc = bindBytes(stmt, 3, item.bytes);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
          failedKey = item.key;
          break;
        }
        // A finished step returns SQLITE_DONE, not SQLITE_OK. Setting it back lets the test before
        // COMMIT read one success code, for an empty batch as well.
        rc = SQLITE_OK;
      }
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return SaveWriter::Result::Saved;
    // Copied first, since the rollback replaces the connection's message.
    const std::string message = sqlite3_errmsg(handle);
    // A commit refused by a lock leaves the transaction open, and the next BEGIN would then fail.
    // Rolling back also makes the batch all or nothing, so it can be tried again as a whole.
    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    if (busy(rc)) return SaveWriter::Result::Busy;
    // The rollback has undone the whole batch, so the message names all its keys and not just the
    // one that failed.
    std::string keys;
    for (const SaveWriter::Item& item : batch)
      keys += (keys.empty() ? "" : ", ") + printableKey(item.key);
    why = "save store: could not save key" + std::string(batch.size() > 1 ? "s " : " ") + keys +
          " to " + where() + ": " + message;
    return SaveWriter::Result::Failed;
  }

  void startWriter() {
    // A second call changes nothing. Read-only and in-memory saves go on using the connection
    // directly.
    if (writer || mode != Mode::Disk || !db) return;
    rows.clear();
    if (list) {
      // The rows are copied while the connection still belongs to the caller. StatementUse ends
      // the read with this block, so the connection is idle when the writer takes it over.
      sqlite3_stmt* stmt = list.get();
      StatementUse use(stmt);
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string bytes = sqlite3_column_type(stmt, 2) == SQLITE_BLOB ? columnBytes(stmt, 2) : "";
        // A value that is not a blob never decodes: keep it as a kind no value has.
        const int code =
            sqlite3_column_type(stmt, 2) == SQLITE_BLOB ? sqlite3_column_int(stmt, 1) : 0;
        // The code is kept as stored, even one that will not decode: the complaint then comes when
        // the key is first loaded or listed, as it does without a writer.
        rows[columnBytes(stmt, 0)] = {code, std::move(bytes)};
      }
    }
    sqlite3_busy_timeout(db.get(), kWriterBusyTimeoutMs);
    // The callback keeps `this`, the Impl. That object stays at its address when the SaveStore
    // around it is moved, so a running writer is not disturbed.
    writer =
        std::make_unique<SaveWriter>([this](const std::vector<SaveWriter::Item>& batch,
                                            std::string& why) { return commitBatch(batch, why); },
                                     file.string());
  }

  std::optional<Value> decodeRow(const std::string& key, sqlite3_stmt* stmt, int column) {
    std::string why;
    std::optional<Value> value;
    // `column` is the place of the kind, with the value right after it: 0 for the select
    // statement, and 1 for the list, where the key comes first.
    if (sqlite3_column_type(stmt, column + 1) != SQLITE_BLOB) {
      why = "value is not a blob";
    } else {
      value = decodeValue(sqlite3_column_int(stmt, column), columnBytes(stmt, column + 1), why);
    }
    if (!value && reportedBadKeys.insert(key).second) {
      say("save store: key " + printableKey(key) + " in " + where() + " is unreadable (" + why +
          "); treating it as absent");
    }
    return value;
  }

  std::optional<Value> load(const std::string& key) {
    if (writer) {
      // Loads and listings also pass on the writer's reports, so a failed commit reaches the log
      // without a call to flush().
      deliverReports();
      const auto it = rows.find(key);
      if (it == rows.end()) return std::nullopt;
      return decodeCached(key, it->second.first, it->second.second);
    }
    if (!select) return std::nullopt;
    sqlite3_stmt* stmt = select.get();
    StatementUse use(stmt);
    if (bindBytes(stmt, 1, key) != SQLITE_OK) return std::nullopt;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return decodeRow(key, stmt, 0);
    // SQLITE_DONE without a row just means the key is absent, which is not logged; other codes
    // are.
    if (rc != SQLITE_DONE) {
      say("save store: cannot read key " + printableKey(key) + " from " + where() + ": " +
          sqlite3_errmsg(db.get()));
    }
    return std::nullopt;
  }

  std::vector<Entry> entries() {
    std::vector<Entry> out;
    if (writer) {
      deliverReports();
      for (const auto& [key, row] : rows) {
        if (std::optional<Value> value = decodeCached(key, row.first, row.second)) {
          // The variant's index serves as the Kind, which holds only while both have the same
          // order. Rows that cannot be decoded are left out of the list.
          out.push_back(Entry{key, static_cast<Kind>(value->index()), std::move(*value)});
        }
      }
      return out;
    }
    if (!list) return out;
    sqlite3_stmt* stmt = list.get();
    StatementUse use(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      std::string key = columnBytes(stmt, 0);
      if (std::optional<Value> value = decodeRow(key, stmt, 1)) {
        const auto kind = static_cast<Kind>(value->index());
        out.push_back(Entry{std::move(key), kind, std::move(*value)});
      }
    }
    // The rows read before the error are still returned, so a list can be incomplete; the log line
    // is the only sign of it.
    if (rc != SQLITE_DONE) {
      say("save store: cannot list " + where() + ": " + sqlite3_errmsg(db.get()));
    }
    return out;
  }
};

// entries() turns a variant index straight into a Kind. Reordering either one would label values
// with the wrong type without failing to compile, so each position is checked here.
static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<size_t>(Kind::Int), Value>, int32_t> &&
        std::is_same_v<std::variant_alternative_t<static_cast<size_t>(Kind::Float), Value>,
                       float> &&
        std::is_same_v<std::variant_alternative_t<static_cast<size_t>(Kind::IntArray), Value>,
                       std::vector<int32_t>> &&
        std::is_same_v<std::variant_alternative_t<static_cast<size_t>(Kind::BoolArray), Value>,
                       std::vector<bool>>,
    "Value alternatives follow the order of Kind");

SaveStore::SaveStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The store moved from has no impl_ left. The public methods test for that and then answer like an
// empty save: no keys, and saves return false.
SaveStore::SaveStore(SaveStore&&) noexcept = default;
SaveStore& SaveStore::operator=(SaveStore&& other) noexcept {
  if (this != &other) {
    // The store's own writer is stopped first, so that its queued saves and last reports are dealt
    // with before the old Impl goes. The test above keeps self-assignment from stopping a writer
    // for nothing.
    stopWriter();
    impl_ = std::move(other.impl_);
  }
  return *this;
}
SaveStore::~SaveStore() {
  // Done here and not left to the members' destructors, so that reports from the last commit still
  // reach the log.
  stopWriter();
}

void SaveStore::startWriter() {
#if defined(__EMSCRIPTEN__)
  // The browser page has no threads: saves stay committed on the caller's thread (each
  // is small and the page's storage is flushed in the background).
#else
  if (impl_) impl_->startWriter();
#endif
}

bool SaveStore::flush(int timeoutMs) {
  // Without a writer each save has already run to its end, so there is nothing to wait for.
  if (!impl_ || !impl_->writer) return true;
  const bool done = impl_->writer->flush(timeoutMs);
  impl_->deliverReports();
  return done;
}

void SaveStore::deliverReports() {
  if (impl_) impl_->deliverReports();
}

size_t SaveStore::pendingSaves() const {
  return impl_ && impl_->writer ? impl_->writer->pending() : 0;
}

void SaveStore::stopWriter() {
  if (!impl_ || !impl_->writer) return;
  impl_->writer->stop();  // commits what it holds first
  // The order matters: the last commit may add reports, and deliverReports() can fetch them only
  // while the writer exists. Once it is gone, loads and saves go to the connection again.
  impl_->deliverReports();
  impl_->writer.reset();
}

SaveStore SaveStore::open(const fs::path& dir, LogSink log) {
  auto impl = std::make_unique<Impl>();
  // The sink is set before opening, because opening already reports damaged, read-only or unusable
  // files through it.
  impl->log = std::move(log);
  impl->openDir(dir);
  return SaveStore(std::move(impl));
}

SaveStore SaveStore::openForReading(const fs::path& dir, LogSink log) {
  auto impl = std::make_unique<Impl>();
  impl->log = std::move(log);
  impl->openDirForReading(dir);
  return SaveStore(std::move(impl));
}

SaveStore SaveStore::openInMemory(LogSink log) {
  auto impl = std::make_unique<Impl>();
  impl->log = std::move(log);
  impl->openMemory("");
  return SaveStore(std::move(impl));
}

SaveStore::Mode SaveStore::mode() const {
  return impl_ ? impl_->mode : Mode::Memory;
}

fs::path SaveStore::filePath() const {
  return impl_ ? impl_->file : fs::path();
}

bool SaveStore::hasKey(const std::string& key) const {
  // Decodes the value as well: a key of any kind counts, but one whose row is unreadable is
  // reported and counts as absent.
  return impl_ && impl_->load(key).has_value();
}

bool SaveStore::saveInt(const std::string& key, int32_t value) {
  std::string bytes;
  // The cast keeps the bit pattern, so negative numbers survive: -1 is stored as FF FF FF FF and
  // loads as -1.
  appendU32(bytes, static_cast<uint32_t>(value));
  return impl_ && impl_->saveBytes(key, Kind::Int, bytes);
}

bool SaveStore::saveFloat(const std::string& key, float value) {
  std::string bytes;
  // Stores the exact bits and not a rounded text, so the same float comes back. 1.0 is 0x3F800000,
  // stored as 00 00 80 3F.
  appendU32(bytes, std::bit_cast<uint32_t>(value));
  return impl_ && impl_->saveBytes(key, Kind::Float, bytes);
}

bool SaveStore::saveIntArray(const std::string& key, const std::vector<int32_t>& values) {
  std::string bytes;
  // An empty list gives no bytes and is stored as a zero-length blob, so it loads as an empty
  // array and not as a missing key.
  bytes.reserve(values.size() * 4);
  for (const int32_t v : values) appendU32(bytes, static_cast<uint32_t>(v));
  return impl_ && impl_->saveBytes(key, Kind::IntArray, bytes);
}

bool SaveStore::saveBoolArray(const std::string& key, const std::vector<bool>& values) {
  // One byte for each flag, so true, false, true becomes 01 00 01 and the length is kept.
  // std::vector<bool> packs its bits, so the flags are copied one at a time.
  std::string bytes(values.size(), '\0');
  for (size_t i = 0; i < values.size(); ++i) bytes[i] = values[i] ? 1 : 0;
  return impl_ && impl_->saveBytes(key, Kind::BoolArray, bytes);
}

namespace {
template <typename T>
std::optional<T> take(std::optional<Value> value) {
  // There is no conversion between kinds: a key saved as an int and loaded as a float comes back
  // as nullopt, just like an absent key.
  if (value && std::holds_alternative<T>(*value)) return std::get<T>(std::move(*value));
  return std::nullopt;
}
}  // namespace

std::optional<int32_t> SaveStore::loadInt(const std::string& key) const {
  return impl_ ? take<int32_t>(impl_->load(key)) : std::nullopt;
}

std::optional<float> SaveStore::loadFloat(const std::string& key) const {
  return impl_ ? take<float>(impl_->load(key)) : std::nullopt;
}

std::optional<std::vector<int32_t>> SaveStore::loadIntArray(const std::string& key) const {
  return impl_ ? take<std::vector<int32_t>>(impl_->load(key)) : std::nullopt;
}

std::optional<std::vector<bool>> SaveStore::loadBoolArray(const std::string& key) const {
  return impl_ ? take<std::vector<bool>>(impl_->load(key)) : std::nullopt;
}

std::vector<Entry> SaveStore::allEntries() const {
  return impl_ ? impl_->entries() : std::vector<Entry>();
}

std::optional<Value> decodeStoredValue(int code, const std::string& bytes, std::string* why) {
  // The reason is collected locally because `why` may be null. On success the caller's string is
  // left as it was.
  std::string reason;
  std::optional<Value> v = decodeValue(code, bytes, reason);
  if (!v && why) *why = reason;
  return v;
}

}  // namespace wick
