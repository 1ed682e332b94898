#include "platform/store/preference_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/core/log.h"

namespace kerb {
namespace {

// Keys come from outside the program's text (and from the file), so they are only ever bound as
// parameters, never spliced into SQL.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kRead = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kWrite =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// The files SQLite keeps beside a database belong to it: a stale log left next to a fresh file would be
// replayed into it, so they move aside together.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

void bindKey(sqlite3_stmt* statement, std::string_view key) {
    // An empty view may have no data at all, which SQLite would store as NULL rather than as "".
    sqlite3_bind_text64(statement, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

}  // namespace

bool PreferenceStore::Attempt::ok() const { return code == SQLITE_OK; }

bool PreferenceStore::Attempt::transient() const {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

PreferenceStore::PreferenceStore(const std::filesystem::path& folder) {
    if (!folder.empty()) path_ = folder / kFileName;
    persistent_ = openPersistent(folder);
    if (persistent_) return;
    int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = setUp().code;
    // Only a machine out of memory fails here, and then nothing else would run either.
    assert(rc == SQLITE_OK && "an in-memory preference store cannot fail to open");
    (void)rc;
}

PreferenceStore::~PreferenceStore() { close(); }

bool PreferenceStore::openPersistent(const std::filesystem::path& folder) {
    if (folder.empty()) return unusable("there is no data folder");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return unusable("cannot create its folder: " + error.message());

    Attempt first = openFile();
    if (first.ok()) return true;
    if (first.transient() || !std::filesystem::exists(path_, error)) return unusable(first.why);

    std::filesystem::path aside = moveAside(error);
    if (error) return unusable(first.why + "; it could not be moved aside: " + error.message());
    Log::line("preference store: " + path_.string() + " is corrupt or unreadable (" + first.why + "); moved it to " +
              aside.filename().string() + " and started a fresh store");
    Attempt fresh = openFile();
    return fresh.ok() || unusable(fresh.why);
}

bool PreferenceStore::unusable(const std::string& why) const {
    Log::line("preference store: cannot use " + (path_.empty() ? std::string("the preferences file") : path_.string()) + " (" +
              why + "); preferences are kept in memory for this run only");
    return false;
}

PreferenceStore::Attempt PreferenceStore::openFile() {
    // Created private before SQLite sees it, and made private if an older file is wider; SQLite gives
    // its -wal and -shm files the mode of the database file.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kOwnerOnly);
    if (fd < 0) return {SQLITE_CANTOPEN, std::generic_category().message(errno)};
    int chmodError = ::fchmod(fd, kOwnerOnly) == 0 ? 0 : errno;
    ::close(fd);
    if (chmodError) return {SQLITE_PERM, "cannot make it private: " + std::generic_category().message(chmodError)};

    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    Attempt attempt{rc, rc == SQLITE_OK ? "" : sqlite3_errmsg(db_)};
    if (attempt.ok()) attempt = setUp();
    if (!attempt.ok()) {
        // Closing would otherwise checkpoint and delete the -wal file: a failed file moves aside intact.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        close();
    }
    return attempt;
}

PreferenceStore::Attempt PreferenceStore::setUp() {
    auto failed = [this](int rc) { return Attempt{rc, sqlite3_errmsg(db_)}; };
    // Setting the journal mode is the first read of the file: a file that is no database fails here.
    // (An in-memory store just keeps its own journal mode.)
    int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    std::string verdict;
    rc = sqlite3_exec(
        db_, "PRAGMA quick_check(1)",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &verdict, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    if (verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // the log has one line per event
        return {SQLITE_CORRUPT, verdict};
    }
    // A database with a different table of this name fails to prepare, and counts as unreadable.
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, kRead, -1, SQLITE_PREPARE_PERSISTENT, &read_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, kWrite, -1, SQLITE_PREPARE_PERSISTENT, &write_, nullptr);
    return rc == SQLITE_OK ? Attempt{rc, ""} : failed(rc);
}

std::filesystem::path PreferenceStore::moveAside(std::error_code& error) const {
    std::filesystem::path base = withSuffix(path_, ".corrupt-" + utcStamp());
    // Never over an earlier one, which would delete it.
    std::filesystem::path aside = base;
    for (int n = 2; std::filesystem::exists(aside, error); ++n) aside = withSuffix(base, "-" + std::to_string(n));
    if (error) return {};
    std::filesystem::rename(path_, aside, error);
    for (const char* companion : kCompanions) {
        std::filesystem::path from = withSuffix(path_, companion);
        if (error || !std::filesystem::exists(from, error)) continue;
        std::filesystem::rename(from, withSuffix(aside, companion), error);
    }
    return aside;
}

int PreferenceStore::readInt(std::string_view key) const { return lookUp(key).value_or(0); }

bool PreferenceStore::hasKey(std::string_view key) const { return lookUp(key).has_value(); }

std::optional<int> PreferenceStore::lookUp(std::string_view key) const {
    assert(db_ && "the preference store is closed");
    if (!db_) return std::nullopt;
    bindKey(read_, key);
    std::optional<int> value;
    int rc = sqlite3_step(read_);
    if (rc == SQLITE_ROW)
        value = sqlite3_column_int(read_, 0);
    else if (rc != SQLITE_DONE)
        Log::line("preference store: cannot read \"" + std::string(key) + "\" from " + path_.string() + ": " +
                  sqlite3_errmsg(db_));
    sqlite3_reset(read_);
    return value;
}

void PreferenceStore::writeInt(std::string_view key, int value) {
    assert(db_ && "the preference store is closed");
    if (!db_) return;
    bindKey(write_, key);
    sqlite3_bind_int(write_, 2, value);
    // Outside a transaction this one statement commits on its own before it returns.
    if (sqlite3_step(write_) != SQLITE_DONE)
        Log::line("preference store: cannot write \"" + std::string(key) + "\" to " + path_.string() + ": " +
                  sqlite3_errmsg(db_));
    sqlite3_reset(write_);
}

void PreferenceStore::flush() {
    assert(db_ && "the preference store is closed");
    if (!db_ || !persistent_) return;
    // With synchronous=NORMAL a checkpoint syncs the log before copying it and the database file after.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) Log::line("preference store: cannot flush " + path_.string() + ": " + sqlite3_errmsg(db_));
}

void PreferenceStore::close() {
    if (!db_) return;
    sqlite3_finalize(read_);
    sqlite3_finalize(write_);
    read_ = write_ = nullptr;
    // The last connection to close checkpoints the log into the database file (syncing both) and removes it.
    if (sqlite3_close(db_) != SQLITE_OK)
        Log::line("preference store: closing " + path_.string() + " failed: " + sqlite3_errmsg(db_));
    db_ = nullptr;
}

}  // namespace kerb
