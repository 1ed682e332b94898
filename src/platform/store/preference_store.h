#pragma once
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/engine_system.h"
#include "platform/store/journal_owner.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kerb {

class FolderLock;

// The player's saved progress and settings: 32-bit integers under text keys, in the SQLite file
// prefs.sqlite of the data folder, readable and writable by its owner only. A key never written reads 0.
// Game components reach it through engine().system<PreferenceStore>(); all calls come from the main thread.
//
// Durability: every write is its own transaction, committed before writeInt returns. The file is in WAL
// mode, so a commit appends the change to prefs.sqlite-wal with a plain write(): from then on the change
// is in the operating system's hands, and the game being killed or crashing a moment later loses nothing;
// the next open replays the log. A commit does not wait for the disk (that costs milliseconds per write),
// so a power cut or a crash of the whole system could still lose recent writes. flush() closes that gap:
// it syncs the log to the disk, copies it into the database file and syncs that too. close() does the same.
//
// One run of the game at a time owns a data folder (a second would overwrite the first one's progress
// with its own). Each database carries an identity in its header, and a log left beside it by another
// database is moved aside instead of being replayed into it (see JournalOwner).
class PreferenceStore : public EngineSystem {
public:
    static constexpr const char* kFileName = "prefs.sqlite";
    // How long a write waits for another program that holds the file for a moment (a backup, the sqlite3
    // shell) before it counts as failed.
    static constexpr std::chrono::milliseconds kBusyTimeout{2000};

    // The values a key may hold; a stored value outside is read as the nearest end.
    struct ValueRange {
        int least = INT_MIN;
        int most = INT_MAX;
    };

    // Opens or creates the store in `folder`, creating the folder if missing. A file that SQLite reports
    // as damaged is reported with its path, moved aside as prefs.sqlite.corrupt-<UTC time> together with
    // its -wal, -shm and -journal files (never deleted), and a fresh store takes its place. A file that is
    // sound but cannot be written (read-only, another user's, a full disk, locked, a symbolic link) is
    // left as it is: its values are copied into memory when they can be read, and the run plays on
    // without saving. The same happens when the folder cannot be used at all (or is empty: no data
    // folder). Either way the reason is logged and kept in notSaving().
    explicit PreferenceStore(const std::filesystem::path& folder, std::chrono::milliseconds busyTimeout = kBusyTimeout);
    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int readInt(std::string_view key) const;
    // A write that cannot be saved (after waiting for a lock and trying again) is logged, kept in memory
    // for the rest of the run with every other value, and from then on notSaving() says why.
    void writeInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    // Records: byte strings under text keys, in a table of their own beside the integers (which they
    // never touch), written as durably. A record longer than `mostBytes` reads as absent, with a log line.
    void writeRecord(std::string_view key, std::string_view bytes);
    std::optional<std::string> readRecord(std::string_view key, size_t mostBytes) const;
    // Every key with its value (read as readInt() reads it), in key order.
    std::map<std::string, int, std::less<>> values() const;
    void flush();
    // Finishes with the file; later calls to close() do nothing. Using a closed store is a programmer
    // error: it then reads as empty and drops writes.
    void close();

    // Stored values are outside input: reads of these keys are clamped into their ranges, with one log
    // line per key the first time a value is out of range. Keys without a range read as 32-bit integers
    // (a wider stored value saturates).
    void setValueRanges(std::map<std::string, ValueRange, std::less<>> ranges);
    // Goes up with every write, range change and close: while it stays the same every value reads as it
    // did, so a value read every frame can be kept instead of asked of the file each time.
    uint64_t changes() const { return changes_; }

    // The store's file; when persistent() is false, the file that could not be used (empty without a folder).
    const std::filesystem::path& path() const { return path_; }
    bool persistent() const { return persistent_; }
    bool isOpen() const { return db_ != nullptr; }
    // Why this run's progress is not being saved, for the player (the file and what is wrong with it);
    // empty while it is saved.
    const std::string& notSaving() const { return notSaving_; }
    // Another run of the game holds the data folder; this one must not go on with the same folder.
    bool folderInUse() const { return folderInUse_; }

private:
    // The outcome of one attempt at opening or writing: an SQLite result code and, when it failed, why.
    struct Attempt {
        int code;
        std::string why;
        bool ok() const;
        // SQLite found the file damaged (or no database of ours): the one case for moving it aside.
        bool damaged() const;
        // Another connection holds the file for a moment.
        bool busy() const;
    };
    bool openPersistent(const std::filesystem::path& folder);
    Attempt openFile();
    Attempt setUp();
    Attempt stampIdentity();
    // Runs the bound statement `change` in a transaction of its own.
    Attempt write(sqlite3_stmt* change);
    // Writes through `bound` (which binds its statement and returns it), trying again after a lock and
    // going on in memory when the file cannot take it; `what` names it for the log.
    void keep(const std::string& what, const std::function<sqlite3_stmt*()>& bound);
    bool notSaved(const std::string& why, bool keepValues);
    bool intoMemory(bool keepValues);
    std::filesystem::path moveAside(const std::filesystem::path& from, const std::string& label, std::error_code& error) const;
    std::optional<int> lookUp(std::string_view key) const;
    void finalize();

    std::filesystem::path path_;
    std::chrono::milliseconds busyTimeout_;
    std::unique_ptr<FolderLock> lock_;
    bool persistent_ = false;
    bool folderInUse_ = false;
    uint64_t changes_ = 0;
    std::string notSaving_;
    JournalOwner::Identity identity_;
    std::map<std::string, ValueRange, std::less<>> ranges_;
    mutable std::set<std::string, std::less<>> reportedOutOfRange_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* read_ = nullptr;
    sqlite3_stmt* write_ = nullptr;
    sqlite3_stmt* readRecord_ = nullptr;
    sqlite3_stmt* writeRecord_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* stamp_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace kerb
