#include "platform/store/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/temp_folder.h"

namespace kerb::test {
namespace {

namespace fs = std::filesystem;

class PreferenceStoreTest : public ::testing::Test {
protected:
    PreferenceStoreTest() { Log::clear(); }

    fs::path file() const { return folder / PreferenceStore::kFileName; }

    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static unsigned modeOf(const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
    }
    // "prefs.sqlite.corrupt-" and a UTC time such as 20240131T235959Z.
    static bool isAsideName(std::string_view name) {
        constexpr std::string_view prefix = "prefs.sqlite.corrupt-", time = "########T######Z";
        if (name.size() != prefix.size() + time.size() || !name.starts_with(prefix)) return false;
        name.remove_prefix(prefix.size());
        for (size_t i = 0; i < time.size(); ++i)
            if (time[i] == '#' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != time[i]) return false;
        return true;
    }
    // The log lines that mention `text`.
    static std::vector<std::string> linesWith(const std::string& text) {
        std::vector<std::string> found;
        std::copy_if(Log::lines().begin(), Log::lines().end(), std::back_inserter(found),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
        return found;
    }

    TempFolder temp;
    fs::path folder = temp.path() / "data" / "kerbside";  // missing until the store creates it
};

// A store's state as another process saw it.
struct Outcome {
    bool persistent = true;
    bool inUse = false;
    std::string notSaving;
    int cash = -1, lockLevel = -1, afterWrite = -1;
    std::vector<std::string> log;
};

// In a child process (as `uid` when given, after `before`): opens a store, reads "Cash" and "LockLevel",
// writes "Cash" = 800 and reads it back; the child's view comes back through a pipe.
Outcome inChild(const fs::path& folder, std::optional<uid_t> uid, const std::function<void()>& before = {},
                std::chrono::milliseconds busyTimeout = std::chrono::milliseconds(100)) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (uid && (::setgid(*uid) != 0 || ::setuid(*uid) != 0)) ::_exit(3);
        if (before) before();
        Log::clear();
        std::ostringstream out;
        {
            PreferenceStore store(folder, busyTimeout);
            int cash = store.readInt("Cash"), lockLevel = store.readInt("LockLevel");
            store.writeInt("Cash", 800);
            out << store.persistent() << "\n" << store.folderInUse() << "\n" << store.notSaving() << "\n" << cash << "\n"
                << lockLevel << "\n" << store.readInt("Cash") << "\n";
        }
        for (const std::string& line : Log::lines()) out << line << "\n";
        std::string text = out.str();
        ssize_t written = ::write(fds[1], text.data(), text.size());
        ::_exit(written == ssize_t(text.size()) ? 0 : 4);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    Outcome o;
    std::istringstream in(text);
    std::string line;
    auto next = [&] { return std::getline(in, line) ? line : std::string(); };
    o.persistent = next() == "1";
    o.inUse = next() == "1";
    o.notSaving = next();
    o.cash = std::atoi(next().c_str());
    o.lockLevel = std::atoi(next().c_str());
    o.afterWrite = std::atoi(next().c_str());
    while (std::getline(in, line)) o.log.push_back(line);
    return o;
}

// Another program's connection to the store's file, holding a write lock from a process of its own for
// `holdFor` (or until this object ends). `exclusive` keeps even readers out.
class ForeignLock {
public:
    ForeignLock(const fs::path& file, bool exclusive, std::optional<std::chrono::milliseconds> holdFor = {}) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release_), 0);
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release_[1]);
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            const char* sql = exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('Other', 1)"
                                        : "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('Other', 1)";
            int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            char c = rc == SQLITE_OK ? 'y' : 'n';
            (void)!::write(ready[1], &c, 1);
            if (holdFor)
                ::usleep(useconds_t(holdFor->count() * 1000));
            else
                (void)!::read(release_[0], &c, 1);  // until the other end closes
            rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(rc == SQLITE_OK ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(release_[0]);
        char c = 0;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'y') << "the other program could not take its lock";
        ::close(ready[0]);
    }
    ~ForeignLock() {
        ::close(release_[1]);
        int status = 0;
        ::waitpid(child_, &status, 0);
    }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

private:
    pid_t child_ = -1;
    int release_[2]{};
};

// Makes SQLite's files behave as on a full disk: from install() on, every write and every growth of a
// file fails with SQLITE_FULL. For a child process only: it replaces the default file system for good.
namespace full_disk {
sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;
struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};
sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    file->base.pMethods = rc == SQLITE_OK ? &methods : nullptr;
    return rc;
}

void install() {
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "full-disk";
    vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
    vfs.xOpen = open;
    methods = sqlite3_io_methods{};
    methods.iVersion = 3;
    methods.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
    methods.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return inner(f)->pMethods->xRead(inner(f), p, n, at); };
    methods.xWrite = [](sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_FULL; };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return inner(f)->pMethods->xTruncate(inner(f), size); };
    methods.xSync = [](sqlite3_file* f, int flags) { return inner(f)->pMethods->xSync(inner(f), flags); };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return inner(f)->pMethods->xFileSize(inner(f), size); };
    methods.xLock = [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xLock(inner(f), lock); };
    methods.xUnlock = [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xUnlock(inner(f), lock); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* out) { return inner(f)->pMethods->xCheckReservedLock(inner(f), out); };
    methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        // Growing a file ahead of writes is a write too.
        if (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE) return SQLITE_FULL;
        return inner(f)->pMethods->xFileControl(inner(f), op, arg);
    };
    methods.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); };
    methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
    };
    methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) { return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags); };
    methods.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
    methods.xShmUnmap = [](sqlite3_file* f, int remove) { return inner(f)->pMethods->xShmUnmap(inner(f), remove); };
    // No memory mapping: every page goes through xRead.
    methods.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;
        return SQLITE_OK;
    };
    methods.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
    sqlite3_vfs_register(&vfs, 1);
}
}  // namespace full_disk

TEST_F(PreferenceStoreTest, AFreshStoreInAMissingFolderHasNoKeys) {
    PreferenceStore store(folder);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.path(), file());
    EXPECT_TRUE(fs::is_regular_file(file()));
    for (const char* key : {"Cash", "LockLevel", "SelectedVehicle", "Sound", ""}) {
        EXPECT_EQ(store.readInt(key), 0) << key;
        EXPECT_FALSE(store.hasKey(key)) << key;
    }
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(PreferenceStoreTest, ValuesSurviveCloseAndReopen) {
    const std::vector<std::pair<std::string, int>> values = {
        {"Cash", 100}, {"LockLevel", 12}, {"Vehicle 2", 1}, {"Score", 0}, {"Minus", -7}, {"Lowest", INT_MIN},
        {"Highest", INT_MAX}};
    {
        PreferenceStore store(folder);
        for (const auto& [key, value] : values) store.writeInt(key, value);
        store.close();
        store.close();
        EXPECT_FALSE(store.isOpen());
    }
    PreferenceStore reopened(folder);
    for (const auto& [key, value] : values) {
        EXPECT_EQ(reopened.readInt(key), value) << key;
        EXPECT_TRUE(reopened.hasKey(key)) << key;  // a stored 0 is still present
    }
    EXPECT_FALSE(reopened.hasKey("Vehicle 1"));
}

TEST_F(PreferenceStoreTest, AWriteReplacesTheValue) {
    {
        PreferenceStore store(folder);
        store.writeInt("Sound", 0);
        store.writeInt("Sound", 1);
        store.writeInt("Cash", 600);
        store.writeInt("Cash", 100);
        EXPECT_EQ(store.readInt("Sound"), 1);
        EXPECT_EQ(store.readInt("Cash"), 100);
    }
    PreferenceStore reopened(folder);
    EXPECT_EQ(reopened.readInt("Sound"), 1);
    EXPECT_EQ(reopened.readInt("Cash"), 100);
}

// A reader keeps a value while the count stays put, so everything that can change a value must move it.
TEST_F(PreferenceStoreTest, TheChangeCountMovesWithEveryChangeAndNeverWithAReading) {
    PreferenceStore store(folder);
    const struct {
        const char* what;
        std::function<void()> act;
        bool changes;
    } steps[] = {
        {"a write", [&] { store.writeInt("Subtitles", 0); }, true},
        {"the same write again", [&] { store.writeInt("Subtitles", 0); }, true},
        {"reading", [&] { (void)store.readInt("Subtitles"), (void)store.hasKey("Cash"), (void)store.values(); }, false},
        {"a record", [&] { store.writeRecord("Replay1", "bytes"); }, false},
        {"flushing", [&] { store.flush(); }, false},
        {"new ranges", [&] { store.setValueRanges({{"Subtitles", {1, 1}}}); }, true},
        {"closing", [&] { store.close(); }, true},
    };
    for (const auto& step : steps) {
        const uint64_t before = store.changes();
        step.act();
        EXPECT_EQ(store.changes() != before, step.changes) << step.what;
    }
}

TEST_F(PreferenceStoreTest, KeysAreStoredVerbatim) {
    using namespace std::string_literals;
    const std::vector<std::string> keys = {"Robert'); DROP TABLE prefs;--", "\"Cash\"", "a' OR '1'='1", "%", "_",
                                           "key = ?1", "Vehicle  1", "Schlüssel", "nul\0inside"s, ""};
    {
        PreferenceStore store(folder);
        for (size_t i = 0; i < keys.size(); ++i) store.writeInt(keys[i], int(i) + 1);
    }
    PreferenceStore reopened(folder);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(reopened.readInt(keys[i]), int(i) + 1) << keys[i];
    for (const char* near : {"Cash", "a", "Vehicle 1", "schlüssel", "nul", "x"}) EXPECT_FALSE(reopened.hasKey(near)) << near;
}

TEST_F(PreferenceStoreTest, AReturnedWriteSurvivesAKilledProcess) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed with the store open: nothing is closed, flushed or checkpointed.
        PreferenceStore store(folder);
        store.writeInt("Cash", 600);
        store.writeInt("LockLevel", 3);
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_TRUE(fs::exists(fs::path(file()) += "-wal")) << "the child's writes should still be in the log";

    PreferenceStore reopened(folder);
    EXPECT_EQ(reopened.readInt("Cash"), 600);
    EXPECT_EQ(reopened.readInt("LockLevel"), 3);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(PreferenceStoreTest, FlushPutsTheValuesIntoTheDatabaseFileItself) {
    PreferenceStore store(folder);
    store.writeInt("SFX", 0);
    store.writeInt("BackgroundSound", 1);
    store.flush();
    // Without its log, the database file alone must hold what was flushed.
    const fs::path copy = temp.path() / "copy";
    fs::create_directories(copy);
    fs::copy_file(file(), copy / PreferenceStore::kFileName);
    PreferenceStore copied(copy);
    EXPECT_TRUE(copied.hasKey("SFX"));
    EXPECT_EQ(copied.readInt("BackgroundSound"), 1);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(PreferenceStoreTest, ACorruptFileIsMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        bool damagePage;  // else: the whole file is garbage, with a garbage log beside it
    };
    for (Case c : {Case{"not a database", false}, Case{"damaged page", true}}) {
        SCOPED_TRACE(c.name);
        TempFolder caseTemp;
        folder = caseTemp.path();
        Log::clear();
        std::string wal;
        if (c.damagePage) {
            {
                PreferenceStore store(folder);
                for (int i = 0; i < 200; ++i) store.writeInt("key " + std::to_string(i), i);
            }
            std::fstream f(file(), std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(4096);  // the second page: the root of the table
            f << std::string(4096, '\xff');
        } else {
            std::ofstream(file(), std::ios::binary) << std::string(3000, 'x') << "\x01\x02garbage";
            wal = "log garbage";
            std::ofstream(fs::path(file()) += "-wal", std::ios::binary) << wal;
        }
        const std::string damaged = contents(file());

        PreferenceStore store(folder);

        fs::path aside;
        std::vector<std::string> asideNames;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string entryName = entry.path().filename().string();
            if (entryName.find(".corrupt-") == std::string::npos) continue;
            asideNames.push_back(entryName);
            if (isAsideName(entryName)) aside = entry.path();
        }
        ASSERT_FALSE(aside.empty()) << testing::PrintToString(asideNames);
        const std::string name = aside.filename().string();
        EXPECT_EQ(contents(aside), damaged);
        if (!wal.empty()) {
            EXPECT_EQ(contents(fs::path(aside) += "-wal"), wal);
        }
        for (const std::string& entryName : asideNames)  // the file, and the companions SQLite keeps beside it
            EXPECT_TRUE(entryName == name || entryName == name + "-wal" || entryName == name + "-shm") << entryName;

        std::vector<std::string> reported = linesWith(file().string());
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find("corrupt"), std::string::npos) << reported[0];
        EXPECT_NE(reported[0].find(name), std::string::npos) << reported[0];

        EXPECT_TRUE(store.persistent());
        EXPECT_FALSE(store.hasKey("key 1"));
        store.writeInt("Cash", 500);
        store.close();
        EXPECT_EQ(PreferenceStore(folder).readInt("Cash"), 500);
        EXPECT_EQ(Log::lines().size(), 1u);
    }
}

TEST_F(PreferenceStoreTest, AnEarlierCorruptFileIsNeverOverwritten) {
    // Both within the same second, most likely: the second one must take another name.
    fs::create_directories(folder);
    for (const char* garbage : {"first garbage", "second garbage"}) {
        std::ofstream(file(), std::ios::binary) << garbage;
        PreferenceStore store(folder);
        EXPECT_TRUE(store.persistent());
    }
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) kept.push_back(contents(entry.path()));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first garbage", "second garbage"}));
    EXPECT_EQ(Log::lines().size(), 2u);
}

TEST_F(PreferenceStoreTest, TheFileIsPrivateToItsOwner) {
    mode_t previous = ::umask(0);  // nothing narrows the mode for the store
    {
        PreferenceStore store(folder);
        store.writeInt("Cash", 1);
        EXPECT_EQ(modeOf(file()), 0600u);
        EXPECT_EQ(modeOf(fs::path(file()) += "-wal"), 0600u);
    }
    // A file left wider by something else is made private again.
    ::chmod(file().c_str(), 0666);
    PreferenceStore reopened(folder);
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(reopened.readInt("Cash"), 1);
    ::umask(previous);
}

TEST_F(PreferenceStoreTest, AnUnusableFolderFallsBackToMemory) {
    std::ofstream(temp.path() / "plain file") << "in the way";
    const fs::path blocked = temp.path() / "plain file" / "kerbside";

    PreferenceStore store(blocked);

    EXPECT_FALSE(store.persistent());
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find(blocked.string()), std::string::npos) << Log::lines()[0];
    store.writeInt("Cash", 100);
    EXPECT_EQ(store.readInt("Cash"), 100);
    EXPECT_TRUE(store.hasKey("Cash"));
    store.flush();
    EXPECT_EQ(Log::lines().size(), 1u);
}

TEST_F(PreferenceStoreTest, GameComponentsReachTheStoreThroughTheEngine) {
    {
        Engine engine;
        engine.addSystem(std::make_unique<PreferenceStore>(folder));
        PreferenceStore* store = engine.system<PreferenceStore>();
        ASSERT_NE(store, nullptr);
        store->writeInt("SFX", 0);
        store->flush();
    }  // the engine closes the store with its systems
    EXPECT_FALSE(fs::exists(fs::path(file()) += "-wal"));
    EXPECT_EQ(PreferenceStore(folder).readInt("SFX"), 0);
    EXPECT_TRUE(PreferenceStore(folder).hasKey("SFX"));
}

// A healthy file that cannot be written (this user may only read it, it is another user's, the disk is
// full, another program keeps it locked) is never taken for a damaged one: it stays exactly as it was,
// the run plays on with its values in memory where they can be read, and the reason names the file.
TEST_F(PreferenceStoreTest, ASoundFileThatCannotBeWrittenIsLeftAloneAndReported) {
    struct Case {
        const char* name;
        std::function<Outcome(const fs::path& folder, const fs::path& file)> open;
        const char* reason;
        bool valuesReadable;
        bool otherProgramWrites = false;
    };
    const uid_t nobody = 65534;
    const std::vector<Case> cases = {
        {"read-only for this user",
         [&](const fs::path& f, const fs::path& file) {
             ::chmod(file.c_str(), 0444);
             // As root the mode stops nobody; the same store opened by another user shows what it means.
             return inChild(f, ::geteuid() == 0 ? std::optional<uid_t>(nobody) : std::nullopt);
         },
         "cannot be opened for writing: Permission denied", true},
        {"another user's",
         [&](const fs::path& f, const fs::path& file) {
              if (::geteuid() != 0) {
                 Outcome skipped;
                 skipped.notSaving = "skipped: only root can give a file away";
                 return skipped;
             }
             EXPECT_EQ(::chown(file.c_str(), nobody, nobody), 0);
             return inChild(f, std::nullopt);
         },
         "belongs to another user", true},
        {"on a full disk", [&](const fs::path& f, const fs::path&) { return inChild(f, std::nullopt, full_disk::install); },
         "full", true},
        {"locked by another program",
         [&](const fs::path& f, const fs::path& file) {
             ForeignLock other(file, true);
             return inChild(f, std::nullopt);
         },
         "locked", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseTemp;
        ::chmod(caseTemp.path().c_str(), 0777);  // the other user may make files here
        const fs::path caseFile = caseTemp.path() / PreferenceStore::kFileName;
        {
            PreferenceStore store(caseTemp.path());
            store.writeInt("Cash", 700);
            store.writeInt("LockLevel", 3);
        }
        const std::string before = contents(caseFile);

        Outcome o = c.open(caseTemp.path(), caseFile);
        if (o.notSaving.starts_with("skipped")) continue;

        EXPECT_FALSE(o.persistent);
        EXPECT_FALSE(o.inUse);
        EXPECT_NE(o.notSaving.find(caseFile.string()), std::string::npos) << o.notSaving;
        EXPECT_NE(o.notSaving.find(c.reason), std::string::npos) << o.notSaving;
        if (c.valuesReadable) {
            EXPECT_EQ(o.cash, 700);
            EXPECT_EQ(o.lockLevel, 3);
        }
        EXPECT_EQ(o.afterWrite, 800) << "a write is kept for the rest of the run";
        ASSERT_EQ(o.log.size(), 1u) << testing::PrintToString(o.log);
        EXPECT_NE(o.log[0].find(caseFile.string()), std::string::npos) << o.log[0];
        EXPECT_NE(o.log[0].find("progress will not be saved"), std::string::npos) << o.log[0];

        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(caseTemp.path())) names.push_back(entry.path().filename().string());
        // Beside the file only what SQLite keeps for a log: its shared index, an empty log.
        std::erase_if(names, [&](const std::string& n) {
            return n == "prefs.sqlite-shm" || (n == "prefs.sqlite-wal" && fs::file_size(caseTemp.path() / n) == 0);
        });
        EXPECT_EQ(names, std::vector<std::string>{PreferenceStore::kFileName});
        if (!c.otherProgramWrites) {
            EXPECT_EQ(contents(caseFile), before);
        }
        PreferenceStore afterwards(caseTemp.path());
        EXPECT_EQ(afterwards.readInt("Cash"), 700);
        EXPECT_EQ(afterwards.readInt("LockLevel"), 3);
    }
}

// Another program writing the file for a moment is waited for; the game's write then lands.
TEST_F(PreferenceStoreTest, AWriteWaitsItsTurnBehindAnotherProgramsLock) {
    PreferenceStore store(folder);
    store.writeInt("LockLevel", 2);
    {
        ForeignLock other(file(), false, std::chrono::milliseconds(300));
        store.writeInt("Cash", 1200);
    }
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(store.notSaving().empty());
    store.close();
    PreferenceStore reopened(folder);
    EXPECT_EQ(reopened.readInt("Cash"), 1200);
    EXPECT_EQ(reopened.readInt("Other"), 1);
    EXPECT_EQ(reopened.readInt("LockLevel"), 2);
    EXPECT_TRUE(Log::lines().empty()) << testing::PrintToString(Log::lines());
}

// A lock that outlasts the wait does not swallow the write: it is kept in memory with every other value,
// logged, and the store says from then on that progress is not being saved.
TEST_F(PreferenceStoreTest, AWriteThatCannotWaitLongerIsKeptAndReported) {
    PreferenceStore store(folder, std::chrono::milliseconds(50));
    store.writeInt("LockLevel", 2);
    {
        ForeignLock other(file(), false);
        store.writeInt("Cash", 1200);
        EXPECT_FALSE(store.persistent());
        EXPECT_EQ(store.readInt("Cash"), 1200);
        EXPECT_EQ(store.readInt("LockLevel"), 2);
        store.writeInt("Cash", 1700);
        EXPECT_EQ(store.readInt("Cash"), 1700);
    }
    EXPECT_NE(store.notSaving().find("\"Cash\" = 1200 could not be saved"), std::string::npos) << store.notSaving();
    std::vector<std::string> reported = linesWith("\"Cash\" = 1200");
    ASSERT_EQ(reported.size(), 1u) << testing::PrintToString(Log::lines());
    EXPECT_NE(reported[0].find(file().string()), std::string::npos) << reported[0];
    EXPECT_EQ(Log::lines().size(), 1u) << testing::PrintToString(Log::lines());
}

// Two runs of the game on one folder would each overwrite the other's progress: the second one is told
// the folder is in use, from another process or this one, until the first one closes.
TEST_F(PreferenceStoreTest, ASecondRunOnTheSameFolderIsTurnedAway) {
    {
        PreferenceStore first(folder);
        first.writeInt("Cash", 500);
        Outcome second = inChild(folder, std::nullopt);
        EXPECT_TRUE(second.inUse);
        EXPECT_FALSE(second.persistent);
        EXPECT_NE(second.notSaving.find("another run of the game is using the folder " + folder.string()),
                  std::string::npos)
            << second.notSaving;
        PreferenceStore sameProcess(folder);
        EXPECT_TRUE(sameProcess.folderInUse());
        first.close();
        PreferenceStore afterwards(folder);
        EXPECT_FALSE(afterwards.folderInUse());
        EXPECT_TRUE(afterwards.persistent());
        EXPECT_EQ(afterwards.readInt("Cash"), 500) << "the second run wrote nothing";
    }
    // Several at once: exactly one gets the folder, and every reward it pays is kept.
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
        pid_t child = ::fork();
        if (child == 0) {
            PreferenceStore store(folder, std::chrono::milliseconds(100));
            if (store.folderInUse()) ::_exit(10);
            for (int n = 0; n < 20; ++n) store.writeInt("Cash", store.readInt("Cash") + 500);
            ::_exit(store.persistent() ? 0 : 1);
        }
        children.push_back(child);
    }
    int owners = 0, turnedAway = 0;
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        owners += WEXITSTATUS(status) == 0;
        turnedAway += WEXITSTATUS(status) == 10;
    }
    EXPECT_EQ(owners + turnedAway, 4);
    EXPECT_GE(owners, 1);
    EXPECT_EQ(PreferenceStore(folder).readInt("Cash"), 500 + owners * 20 * 500);
}

// A log left beside the file by another database is never replayed into it: it moves aside intact,
// while the store's own log after a crash is still replayed.
TEST_F(PreferenceStoreTest, ALogFromAnotherDatabaseIsMovedAsideNotReplayed) {
    auto killedWith = [](const fs::path& at, int cash) {
        pid_t child = ::fork();
        if (child == 0) {
            PreferenceStore store(at);
            store.writeInt("Cash", cash);
            ::raise(SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    };
    TempFolder otherTemp;
    const fs::path other = otherTemp.path();
    killedWith(other, 999);  // a store of the game's own, killed: its log holds "Cash" = 999
    {
        PreferenceStore mine(folder);
        mine.writeInt("Cash", 100);
    }
    // A database of another program altogether, also with a log left behind.
    TempFolder alienTemp;
    const fs::path alien = alienTemp.path() / "alien.db";
    pid_t child = ::fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(alien.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER)", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "INSERT INTO prefs VALUES('Cash', 5000)", nullptr, nullptr, nullptr);
        ::raise(SIGKILL);
    }
    ::waitpid(child, nullptr, 0);

    for (const fs::path& strayLog : {fs::path(other / PreferenceStore::kFileName) += "-wal", fs::path(alien) += "-wal"}) {
        SCOPED_TRACE(strayLog);
        Log::clear();
        ASSERT_TRUE(fs::exists(strayLog));
        const std::string log = contents(strayLog);
        fs::copy_file(strayLog, fs::path(file()) += "-wal", fs::copy_options::overwrite_existing);

        PreferenceStore store(folder);

        EXPECT_EQ(store.readInt("Cash"), 100);
        EXPECT_TRUE(store.persistent());
        std::vector<std::string> reported = linesWith("does not belong to " + file().string());
        ASSERT_EQ(reported.size(), 1u) << testing::PrintToString(Log::lines());
        fs::path aside;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("prefs.sqlite-wal.foreign-")) aside = entry.path();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(contents(aside), log);
        EXPECT_NE(reported[0].find(aside.filename().string()), std::string::npos) << reported[0];
        fs::remove(aside);
    }
    killedWith(folder, 300);
    Log::clear();
    EXPECT_EQ(PreferenceStore(folder).readInt("Cash"), 300) << "the store's own log is replayed";
    EXPECT_TRUE(Log::lines().empty()) << testing::PrintToString(Log::lines());
}

// Stored values are outside input: a value that does not fit its key's range (or 32 bits) is read as
// the nearest value that does, with one log line per key.
TEST_F(PreferenceStoreTest, StoredValuesAreClampedIntoTheirRanges) {
    {
        PreferenceStore store(folder);
        store.writeInt("Cash", 0);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT OR REPLACE INTO prefs VALUES('Cash', 2147483648), ('Debt', -5), ('LockLevel', 40), "
                           "('SelectedVehicle', -1), ('Wide', 1099511627776), ('Narrow', -1099511627776), ('Fine', 7)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    PreferenceStore store(folder);
    store.setValueRanges({{"Cash", {0, INT_MAX}}, {"Debt", {0, INT_MAX}}, {"LockLevel", {0, 12}}, {"SelectedVehicle", {0, 3}},
                          {"Fine", {0, 12}}});
    const std::map<std::string, int> expected = {{"Cash", INT_MAX}, {"Debt", 0}, {"LockLevel", 12}, {"SelectedVehicle", 0},
                                                 {"Wide", INT_MAX}, {"Narrow", INT_MIN}, {"Fine", 7}};
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [key, value] : expected) EXPECT_EQ(store.readInt(key), value) << key;
    EXPECT_EQ(Log::lines().size(), 6u) << testing::PrintToString(Log::lines());
    EXPECT_EQ(linesWith("\"Cash\" holds 2147483648").size(), 1u) << testing::PrintToString(Log::lines());
}

// The store never follows a link: it would make whatever the link points to private to this user.
TEST_F(PreferenceStoreTest, ALinkInPlaceOfTheFileIsRefused) {
    const fs::path target = temp.path() / "elsewhere";
    std::ofstream(target) << "someone's file";
    ::chmod(target.c_str(), 0644);
    fs::create_directories(folder);
    fs::create_symlink(target, file());

    PreferenceStore store(folder);

    EXPECT_EQ(modeOf(target), 0644u);
    EXPECT_EQ(contents(target), "someone's file");
    EXPECT_FALSE(store.persistent());
    EXPECT_NE(store.notSaving().find("symbolic link"), std::string::npos) << store.notSaving();
    store.writeInt("Cash", 5);
    EXPECT_EQ(store.readInt("Cash"), 5);
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(Log::lines().size(), 1u);
}

// Records are bytes under keys in a table of their own: they survive a reopen byte for byte (NULs and
// all), a write replaces one, the integers never see them, one longer than the reader allows reads as
// absent, and a store whose file cannot be written keeps them in memory like its values.
TEST_F(PreferenceStoreTest, RecordsAreKeptBesideTheValuesAndReadWithinABound) {
    using namespace std::string_literals;
    const std::string run = "KERB\0\x01\xff run"s + std::string(5000, 'x');
    {
        PreferenceStore store(folder);
        store.writeInt("Cash", 300);
        store.writeRecord("BestRun1", "an older run");
        store.writeRecord("BestRun1", run);
        store.writeRecord("Empty", "");
    }
    PreferenceStore reopened(folder);
    EXPECT_EQ(reopened.readRecord("BestRun1", 1 << 20), run);
    EXPECT_EQ(reopened.readRecord("Empty", 10), "");
    EXPECT_EQ(reopened.readRecord("BestRun2", 1 << 20), std::nullopt);
    EXPECT_FALSE(reopened.hasKey("BestRun1"));
    EXPECT_EQ(reopened.values(), (std::map<std::string, int, std::less<>>{{"Cash", 300}}));
    EXPECT_TRUE(Log::lines().empty()) << testing::PrintToString(Log::lines());
    EXPECT_EQ(reopened.readRecord("BestRun1", run.size() - 1), std::nullopt);
    EXPECT_EQ(linesWith("\"BestRun1\" holds " + std::to_string(run.size()) + " bytes").size(), 1u)
        << testing::PrintToString(Log::lines());
    reopened.close();

    PreferenceStore locked(folder, std::chrono::milliseconds(50));
    {
        ForeignLock other(file(), false);
        locked.writeRecord("BestRun3", "kept in memory");
        EXPECT_FALSE(locked.persistent());
    }
    EXPECT_EQ(locked.readRecord("BestRun3", 100), "kept in memory");
    EXPECT_EQ(locked.readRecord("BestRun1", 1 << 20), run);
}

}  // namespace
}  // namespace kerb::test
