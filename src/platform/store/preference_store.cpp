#include "platform/store/preference_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <ctime>
#include <random>
#include <system_error>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/browser_storage.h"
#include "platform/store/folder_lock.h"

namespace kerb {
namespace {

namespace fs = std::filesystem;

// Keys come from outside the program's text (and from the file), so they are only ever bound as
// parameters, never spliced into SQL.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kRecordSchema =
    "CREATE TABLE IF NOT EXISTS records(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID";
constexpr const char* kRead = "SELECT value FROM prefs WHERE key = ?1";
// length() of a blob is read from its header, so an oversized record is never loaded.
constexpr const char* kReadRecord = "SELECT value, length(value) FROM records WHERE key = ?1";
constexpr const char* kWriteRecord =
    "INSERT INTO records(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kWrite =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// A write that met a lock for longer than the busy timeout is tried once more before it counts as failed.
constexpr int kWriteAttempts = 2;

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

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

std::string errnoText(int error) { return std::generic_category().message(error); }

// Runs a statement without results to its end; the result code of the step.
int run(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc;
}

// The first column of the first row of `sql`, as an integer.
std::optional<int64_t> single(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::optional<int64_t> value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

}  // namespace

bool PreferenceStore::Attempt::ok() const { return code == SQLITE_OK; }

bool PreferenceStore::Attempt::damaged() const {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool PreferenceStore::Attempt::busy() const {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

PreferenceStore::PreferenceStore(const fs::path& folder, std::chrono::milliseconds busyTimeout)
    : busyTimeout_(busyTimeout) {
    if (!folder.empty()) path_ = folder / kFileName;
    persistent_ = openPersistent(folder);
}

PreferenceStore::~PreferenceStore() { close(); }

bool PreferenceStore::openPersistent(const fs::path& folder) {
    if (folder.empty()) return notSaved("there is no data folder", false);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return notSaved("its folder cannot be created: " + error.message(), false);
    lock_ = std::make_unique<FolderLock>(folder);
    if (lock_->state() == FolderLock::State::HeldByAnother) {
        folderInUse_ = true;
        return notSaved("another run of the game is using the folder " + folder.string(), false);
    }
    // Never through a link: the game would make the file it points to private, wherever it is.
    if (fs::is_symlink(path_, error)) return notSaved("it is a symbolic link, which the game does not follow", false);

    if (std::optional<std::string> foreign = JournalOwner::foreignLog(path_)) {
        const fs::path log = withSuffix(path_, "-wal");
        fs::path aside = moveAside(log, ".foreign-", error);
        if (error) return notSaved(log.filename().string() + " beside it " + *foreign + " and cannot be moved aside: " + error.message(), false);
        Log::warning("preference store: " + log.string() + " does not belong to " + path_.string() + " (" + *foreign +
                  "); moved it to " + aside.filename().string() + " instead of replaying it");
    }

    Attempt first = openFile();
    if (first.ok()) return true;
    // Only a file SQLite itself finds damaged moves aside; a sound one that cannot be written stays as it is.
    if (!first.damaged()) return notSaved(first.busy() ? "another program keeps it locked: " + first.why : first.why, true);
    fs::path aside = moveAside(path_, ".corrupt-", error);
    if (error) return notSaved(first.why + "; it could not be moved aside: " + error.message(), false);
    Log::warning("preference store: " + path_.string() + " is corrupt (" + first.why + "); moved it to " +
              aside.filename().string() + " and started a fresh store");
    Attempt fresh = openFile();
    return fresh.ok() || notSaved(fresh.why, false);
}

bool PreferenceStore::notSaved(const std::string& why, bool keepValues) {
    const std::string file = path_.empty() ? std::string("the preferences file") : path_.string();
    notSaving_ = file + ": " + why;
    bool kept = intoMemory(keepValues);
    Log::error("preference store: cannot save to " + file + " (" + why + "); " +
              (kept ? "its values are kept in memory" : "preferences are kept in memory") +
              ": progress will not be saved this run");
    return false;
}

bool PreferenceStore::intoMemory(bool keepValues) {
    // The file's values are copied from the open connection, or from a read-only one when there is none.
    sqlite3* source = db_;
    finalize();
    db_ = nullptr;
    ++changes_;
    if (keepValues && !source && !path_.empty()) {
        if (sqlite3_open_v2(path_.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK)
            sqlite3_busy_timeout(source, int(busyTimeout_.count()));
    }
    int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Only a machine out of memory fails here, and then nothing else would run either.
    assert(rc == SQLITE_OK && "an in-memory preference store cannot fail to open");
    bool copied = false;
    if (keepValues && source && rc == SQLITE_OK) {
        if (sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source, "main")) {
            copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            sqlite3_backup_finish(backup);
        }
    }
    if (source) {
        // A file that could not be used is left exactly as it was, log included.
        sqlite3_db_config(source, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(source);
    }
    if (copied && setUp().ok()) return true;
    finalize();
    sqlite3_close(db_);
    rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = setUp().code;
    assert(rc == SQLITE_OK && "an in-memory preference store cannot fail to open");
    (void)rc;
    return false;
}

PreferenceStore::Attempt PreferenceStore::openFile() {
    // Created private before SQLite sees it, and made private if an older file is wider; SQLite gives
    // its -wal and -shm files the mode of the database file.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly);
    if (fd < 0) {
        int e = errno;
        if (e == ELOOP) return {SQLITE_CANTOPEN, "it is a symbolic link, which the game does not follow"};
        return {e == ENOSPC || e == EDQUOT ? SQLITE_FULL : SQLITE_CANTOPEN, "it cannot be opened for writing: " + errnoText(e)};
    }
    struct stat info {};
    int statError = ::fstat(fd, &info) == 0 ? 0 : errno;
    // Someone else's file is theirs: writing it would leave them logs they cannot read.
    bool foreignOwner = statError == 0 && info.st_uid != ::geteuid();
    int chmodError = statError || foreignOwner || (info.st_mode & 07777) == kOwnerOnly ? 0
                     : ::fchmod(fd, kOwnerOnly) == 0                               ? 0
                                                                                   : errno;
    ::close(fd);
    if (statError) return {SQLITE_CANTOPEN, "it cannot be examined: " + errnoText(statError)};
    if (foreignOwner) return {SQLITE_PERM, "it belongs to another user"};
    if (chmodError) return {SQLITE_PERM, "it cannot be made private: " + errnoText(chmodError)};

    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Attempt attempt{rc, rc == SQLITE_OK ? "" : sqlite3_errmsg(db_)};
    if (attempt.ok()) {
        sqlite3_busy_timeout(db_, int(busyTimeout_.count()));
        attempt = setUp();
    }
    if (attempt.ok()) attempt = stampIdentity();
    if (!attempt.ok()) {
        // Closing would otherwise checkpoint and delete the -wal file: a failed file is left intact.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        finalize();
        sqlite3_close(db_);
        db_ = nullptr;
    }
    return attempt;
}

PreferenceStore::Attempt PreferenceStore::setUp() {
    auto failed = [this](int rc) { return Attempt{rc, sqlite3_errmsg(db_)}; };
    // Setting the journal mode is the first read of the file: a file that is no database fails here.
    // (An in-memory store just keeps its own journal mode.)
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for the log's index: the one connection holds it
    // in its own (one run per data folder is the rule anyway).
    int rc = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr,
                          nullptr, nullptr);
#else
    int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
#endif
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
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kRecordSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    // A database with a different table of this name fails to prepare: it is no store of the game's.
    rc = sqlite3_prepare_v3(db_, kRead, -1, SQLITE_PREPARE_PERSISTENT, &read_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, kWrite, -1, SQLITE_PREPARE_PERSISTENT, &write_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, kReadRecord, -1, SQLITE_PREPARE_PERSISTENT, &readRecord_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, kWriteRecord, -1, SQLITE_PREPARE_PERSISTENT, &writeRecord_, nullptr);
    if (rc != SQLITE_OK) return {SQLITE_NOTADB, std::string("it holds another kind of table: ") + sqlite3_errmsg(db_)};
    rc = sqlite3_prepare_v3(db_, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, "ROLLBACK", -1, SQLITE_PREPARE_PERSISTENT, &rollback_, nullptr);
    return rc == SQLITE_OK ? Attempt{rc, ""} : failed(rc);
}

PreferenceStore::Attempt PreferenceStore::stampIdentity() {
    std::optional<int64_t> application = single(db_, "PRAGMA application_id");
    std::optional<int64_t> version = single(db_, "PRAGMA user_version");
    identity_ = {uint32_t(application.value_or(0)), uint32_t(version.value_or(0))};
    if (!identity_.ours() || identity_.userVersion == 0) {
        // A new store, or one from before identities: it gets its own, and the database file itself holds
        // it before anything else is written, so a log can always be checked against it.
        std::random_device random;
        identity_ = {JournalOwner::kApplicationId, 0};
        while (identity_.userVersion == 0) identity_.userVersion = random();
        std::string sql = "BEGIN; PRAGMA application_id = " + std::to_string(int32_t(identity_.applicationId)) +
                          "; PRAGMA user_version = " + std::to_string(int32_t(identity_.userVersion)) + "; COMMIT";
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
        if (rc != SQLITE_OK) return {rc, sqlite3_errmsg(db_)};
    }
    // Rewriting the header in every transaction puts the identity into each commit of the log.
    const std::string stamp = "PRAGMA user_version = " + std::to_string(int32_t(identity_.userVersion));
    int rc = sqlite3_prepare_v3(db_, stamp.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stamp_, nullptr);
    return rc == SQLITE_OK ? Attempt{rc, ""} : Attempt{rc, sqlite3_errmsg(db_)};
}

fs::path PreferenceStore::moveAside(const fs::path& from, const std::string& label, std::error_code& error) const {
    fs::path base = withSuffix(from, label + utcStamp());
    // Never over an earlier one, which would delete it.
    fs::path aside = base;
    for (int n = 2; fs::exists(aside, error); ++n) aside = withSuffix(base, "-" + std::to_string(n));
    if (error) return {};
    fs::rename(from, aside, error);
    if (from != path_) return aside;
    for (const char* companion : kCompanions) {
        fs::path file = withSuffix(path_, companion);
        if (error || !fs::exists(file, error)) continue;
        fs::rename(file, withSuffix(aside, companion), error);
    }
    return aside;
}

void PreferenceStore::setValueRanges(std::map<std::string, ValueRange, std::less<>> ranges) {
    ranges_ = std::move(ranges);
    reportedOutOfRange_.clear();
    ++changes_;
}

int PreferenceStore::readInt(std::string_view key) const { return lookUp(key).value_or(0); }

bool PreferenceStore::hasKey(std::string_view key) const { return lookUp(key).has_value(); }

std::map<std::string, int, std::less<>> PreferenceStore::values() const {
    std::map<std::string, int, std::less<>> all;
    assert(db_ && "the preference store is closed");
    if (!db_) return all;
    std::vector<std::string> keys;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key FROM prefs ORDER BY key", -1, &list, nullptr) == SQLITE_OK)
        while (sqlite3_step(list) == SQLITE_ROW)
            if (const unsigned char* key = sqlite3_column_text(list, 0))
                keys.emplace_back(reinterpret_cast<const char*>(key), size_t(sqlite3_column_bytes(list, 0)));
    sqlite3_finalize(list);
    for (const std::string& key : keys) all[key] = readInt(key);
    return all;
}

std::optional<int> PreferenceStore::lookUp(std::string_view key) const {
    assert(db_ && "the preference store is closed");
    if (!db_) return std::nullopt;
    bindKey(read_, key);
    std::optional<int> value;
    int rc = sqlite3_step(read_);
    if (rc == SQLITE_ROW) {
        int64_t stored = sqlite3_column_int64(read_, 0);
        auto range = ranges_.find(key);
        ValueRange valid = range == ranges_.end() ? ValueRange{} : range->second;
        value = int(std::clamp<int64_t>(stored, valid.least, valid.most));
        if (*value != stored && reportedOutOfRange_.emplace(key).second)
            Log::warning("preference store: \"" + std::string(key) + "\" holds " + std::to_string(stored) +
                      ", outside " + std::to_string(valid.least) + " to " + std::to_string(valid.most) +
                      "; read as " + std::to_string(*value));
    } else if (rc != SQLITE_DONE) {
        Log::error("preference store: cannot read \"" + std::string(key) + "\" from " + path_.string() + ": " +
                  sqlite3_errmsg(db_));
    }
    sqlite3_reset(read_);
    return value;
}

PreferenceStore::Attempt PreferenceStore::write(sqlite3_stmt* change) {
    int rc = run(begin_);
    if (rc == SQLITE_DONE && stamp_) rc = run(stamp_);
    if (rc == SQLITE_DONE) rc = run(change);
    if (rc == SQLITE_DONE) rc = run(commit_);
    if (rc == SQLITE_DONE) return {SQLITE_OK, ""};
    Attempt failed{rc, sqlite3_errmsg(db_)};
    if (!sqlite3_get_autocommit(db_)) run(rollback_);
    return failed;
}

void PreferenceStore::writeInt(std::string_view key, int value) {
    ++changes_;
    keep("\"" + std::string(key) + "\" = " + std::to_string(value), [&] {
        bindKey(write_, key);
        sqlite3_bind_int(write_, 2, value);
        return write_;
    });
}

void PreferenceStore::writeRecord(std::string_view key, std::string_view bytes) {
    keep("the record \"" + std::string(key) + "\" (" + std::to_string(bytes.size()) + " bytes)", [&] {
        bindKey(writeRecord_, key);
        sqlite3_bind_blob64(writeRecord_, 2, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_STATIC);
        return writeRecord_;
    });
}

std::optional<std::string> PreferenceStore::readRecord(std::string_view key, size_t mostBytes) const {
    assert(db_ && "the preference store is closed");
    if (!db_) return std::nullopt;
    bindKey(readRecord_, key);
    std::optional<std::string> value;
    int rc = sqlite3_step(readRecord_);
    if (rc == SQLITE_ROW) {
        sqlite3_int64 length = sqlite3_column_int64(readRecord_, 1);
        if (length >= 0 && uint64_t(length) <= mostBytes) {
            const void* bytes = sqlite3_column_blob(readRecord_, 0);
            value = std::string(static_cast<const char*>(bytes), bytes ? size_t(sqlite3_column_bytes(readRecord_, 0)) : 0);
        } else {
            Log::warning("preference store: the record \"" + std::string(key) + "\" holds " + std::to_string(length) +
                         " bytes, more than the " + std::to_string(mostBytes) + " it may; it is read as absent");
        }
    } else if (rc != SQLITE_DONE) {
        Log::error("preference store: cannot read the record \"" + std::string(key) + "\" from " + path_.string() + ": " +
                   sqlite3_errmsg(db_));
    }
    sqlite3_reset(readRecord_);
    return value;
}

void PreferenceStore::keep(const std::string& what, const std::function<sqlite3_stmt*()>& bound) {
    assert(db_ && "the preference store is closed");
    if (!db_) return;
    // The busy timeout already waits for another connection's lock; one more attempt covers a lock that
    // came back at once.
    Attempt attempt = write(bound());
    for (int n = 1; n < kWriteAttempts && attempt.busy(); ++n) attempt = write(bound());
    if (attempt.ok()) {
        if (persistent_) BrowserStorage::persist();
        return;
    }
    if (!persistent_) {
        Log::error("preference store: cannot keep " + what + " in memory: " + attempt.why);
        return;
    }
    // Never dropped: the run goes on in memory with every value and this one, and says so.
    persistent_ = false;
    notSaved(what + " could not be saved: " + (attempt.busy() ? "another program keeps it locked: " : "") + attempt.why, true);
    attempt = write(bound());
    if (!attempt.ok()) Log::error("preference store: cannot keep " + what + " in memory: " + attempt.why);
}

void PreferenceStore::flush() {
    assert(db_ && "the preference store is closed");
    if (!db_ || !persistent_) return;
    // With synchronous=NORMAL a checkpoint syncs the log before copying it and the database file after.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Log::error("preference store: cannot flush " + path_.string() + ": " + sqlite3_errmsg(db_));
    else
        BrowserStorage::persist();
}

void PreferenceStore::finalize() {
    for (sqlite3_stmt** statement : {&read_, &write_, &readRecord_, &writeRecord_, &begin_, &stamp_, &commit_, &rollback_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

void PreferenceStore::close() {
    if (!db_) return;
    ++changes_;
    finalize();
    // The last connection to close checkpoints the log into the database file (syncing both) and removes it.
    if (sqlite3_close(db_) != SQLITE_OK)
        Log::error("preference store: closing " + path_.string() + " failed: " + sqlite3_errmsg(db_));
    db_ = nullptr;
    lock_.reset();
}

}  // namespace kerb
