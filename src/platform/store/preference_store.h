#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/engine_system.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kerb {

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
class PreferenceStore : public EngineSystem {
public:
    static constexpr const char* kFileName = "prefs.sqlite";

    // Opens or creates the store in `folder`, creating the folder if missing. A corrupt or unreadable
    // file is reported with its path, moved aside as prefs.sqlite.corrupt-<UTC time> together with its
    // -wal, -shm and -journal files (never deleted), and a fresh store takes its place. When the folder
    // cannot be used at all (or is empty: no data folder), that is logged and the store keeps its values
    // in memory for this run, so the game still runs; persistent() then reads false.
    explicit PreferenceStore(const std::filesystem::path& folder);
    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int readInt(std::string_view key) const;
    void writeInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    void flush();
    // Finishes with the file; later calls to close() do nothing. Using a closed store is a programmer
    // error: it then reads as empty and drops writes.
    void close();

    // The store's file; when persistent() is false, the file that could not be used (empty without a folder).
    const std::filesystem::path& path() const { return path_; }
    bool persistent() const { return persistent_; }
    bool isOpen() const { return db_ != nullptr; }

private:
    // The outcome of one attempt at opening: an SQLite result code and, when it failed, why.
    struct Attempt {
        int code;
        std::string why;
        bool ok() const;
        // Another process holds the file for a moment: it is not damaged, so it must not be moved aside.
        bool transient() const;
    };
    bool openPersistent(const std::filesystem::path& folder);
    Attempt openFile();
    Attempt setUp();
    bool unusable(const std::string& why) const;
    std::filesystem::path moveAside(std::error_code& error) const;
    std::optional<int> lookUp(std::string_view key) const;

    std::filesystem::path path_;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* read_ = nullptr;
    sqlite3_stmt* write_ = nullptr;
};

}  // namespace kerb
