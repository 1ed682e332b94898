#include "platform/store/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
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

}  // namespace
}  // namespace kerb::test
