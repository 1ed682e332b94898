/*
 * Checks which addresses LinkOpener accepts, how it starts its external program and what that
 * program receives. An address is opened, logged, refused, failed or empty, and the tests compare
 * this result with the log and with the file a recording script leaves behind. Tests that expect
 * no start look for that file's absence and for a count of running openers at 0. Where a start is
 * expected, waitForOpener must run before the script's output or exit status is checked, as the
 * program runs on its own after open returns.
 */
#include "platform/links/link_opener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kerb {
namespace {

namespace fs = std::filesystem;

// A stand-in opener: a script that writes its argument count and its first argument to a file, so a test
// sees exactly what reached the opener.
class LinkOpenerTest : public ::testing::Test {
protected:
    LinkOpenerTest() : dir_(fs::temp_directory_path() / ("kerb_links_" + std::to_string(::getpid()))) {
        // The log is shared by the tests of this process, so lines from an earlier one could
        // satisfy a search in this one.
        Log::clear();
        fs::create_directories(dir_);
        opener_ = (dir_ / "opener.sh").string();
        // The script writes to a temporary name and then renames the file. As both names are in
        // one directory, the final file appears complete or not at all, and a waiting test cannot
        // read half of it. The exit status is 0 unless the environment variable sets another.
        std::ofstream(opener_) << "#!/bin/sh\n"
                               << "printf '%s\\n%s' \"$#\" \"$1\" > '" << (dir_ / "args.tmp").string() << "'\n"
                               << "mv '" << (dir_ / "args.tmp").string() << "' '" << received().string() << "'\n"
                               << "exit \"${KERB_OPENER_STATUS:-0}\"\n";
        // A newly written file is not executable, and the opener has to be.
        fs::permissions(opener_, fs::perms::owner_all);
    }
    // The variable is removed here and not in the test that sets it, so it is gone even when an
    // ASSERT leaves that test early.
    ~LinkOpenerTest() override {
        ::unsetenv("KERB_OPENER_STATUS");
        fs::remove_all(dir_);
    }

    LinkOpenerConfig recording() const {
        LinkOpenerConfig config;
        config.opener = opener_;
        return config;
    }
    fs::path received() const { return dir_ / "args"; }

    // What the opener wrote: its argument count, a line feed, its first argument.
    std::string waitForOpener(LinkOpener& opener) {
        // One deadline covers both waits. The steady clock does not jump when the system's time is
        // set.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(received()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The file appears just before the script exits, so the process may still be running. It
        // has to be reaped here for its count to drop and its exit status to be known.
        while (opener.runningOpeners() > 0 && std::chrono::steady_clock::now() < deadline) {
            opener.reapFinished();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // If the deadline passed without a file, the stream stays closed and the text is empty,
        // which fails the caller's comparison.
        std::ifstream in(received(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
    std::string opener_;
};

TEST_F(LinkOpenerTest, LetsThroughOnlyTheSchemesTheGameUses) {
    LinkOpenerConfig headless = recording();
    // Headless mode checks the address as usual but only logs it, so accepted schemes can be tried
    // without starting a program.
    headless.headless = true;
    LinkOpener logOnly(headless);
    for (const char* address : {"https://store.test/details?id=kerbside", "HTTPS://x.test/",
                                "mailto:feedback@kerbside.test?subject=A", "market://details?id=com.kerbside"}) {
        EXPECT_EQ(logOnly.open(address), LinkOpenResult::Logged) << address;
        EXPECT_TRUE(Log::contains(std::string("open ") + address)) << address;
    }

    LinkOpener opener(recording());
    // Besides other schemes, the list has forms that come close to https: a space or an option in
    // front, a missing colon, and a leading digit, which a scheme may not have.
    for (const char* address :
         {"http://x.test/", "file:///etc/passwd", "javascript:alert(1)", "intent://x.test", "/usr/bin/id",
          "-x https://x.test", " https://x.test", "https//x.test", "1https://x.test"}) {
        EXPECT_EQ(opener.open(address), LinkOpenResult::Refused) << address;
        EXPECT_TRUE(Log::contains(std::string("open refused, scheme not allowed: ") + address)) << address;
    }
    EXPECT_EQ(opener.runningOpeners(), 0u);
    EXPECT_FALSE(fs::exists(received()));
}

TEST_F(LinkOpenerTest, TheStoreSchemeIsASetting) {
    LinkOpenerConfig config = recording();
    config.headless = true;
    config.storeScheme = "itms-apps";
    LinkOpener opener(config);
    EXPECT_EQ(opener.open("itms-apps://app/kerbside"), LinkOpenResult::Logged);
    // The setting replaces the store scheme, it does not add one: market was accepted with the
    // default and is now refused.
    EXPECT_EQ(opener.open("market://details?id=kerbside"), LinkOpenResult::Refused);
    // With no store scheme set, store links are turned down altogether.
    config.storeScheme.clear();
    EXPECT_FALSE(LinkOpener(config).allowed("itms-apps://app/kerbside"));
}

// The store's scheme is a setting, but a setting cannot make "file:" or "javascript:" a store.
TEST_F(LinkOpenerTest, OnlyAnApplicationStoresSchemeCountsAsTheStores) {
    for (const char* notAStore : {"file", "javascript", "FILE", "http", "intent", "data", "appstore"}) {
        SCOPED_TRACE(notAStore);
        // Cleared in each round, so the message found below belongs to this name.
        Log::clear();
        LinkOpenerConfig config = recording();
        config.storeScheme = notAStore;
        LinkOpener opener(config);
        EXPECT_EQ(opener.open(std::string(notAStore) + ":///etc/passwd"), LinkOpenResult::Refused);
        EXPECT_TRUE(Log::contains("links: '" + std::string(notAStore) + "' is no store's scheme; store links are not opened"));
    }
    EXPECT_FALSE(fs::exists(received()));
    // Upper and lower case do not matter, as AMZN here and FILE above show.
    for (const char* store : {"market", "itms-apps", "AMZN"}) EXPECT_TRUE(LinkOpener::isStoreScheme(store)) << store;
}

// The opener is started with the address as its argument: a shell there would run the address as a
// command, and a name would be looked up in whatever PATH holds.
TEST_F(LinkOpenerTest, TheOpenerMustBeAnAbsolutePathToAProgramThatIsNoShell) {
    const fs::path disguised = dir_ / "opener";  // a shell under another name
    // The link's own name says nothing of a shell, so the check has to follow it to the program
    // behind it.
    fs::create_symlink("/bin/sh", disguised);
    const fs::path plain = dir_ / "plain.txt";
    std::ofstream(plain) << "no program";
    struct Case {
        std::string opener;
        const char* says;
    };
    for (const Case& c : {Case{"opener.sh", "is not an absolute path"}, Case{"/bin/sh", "is a shell"},
                          Case{"/usr/bin/bash", "is a shell"}, Case{disguised.string(), "is a shell"},
                          Case{plain.string(), "is not an executable file"}, Case{"", "is not an absolute path"}}) {
        SCOPED_TRACE(c.opener);
        Log::clear();
        LinkOpenerConfig config;
        config.opener = c.opener;
        LinkOpener opener(config);
        // The scheme is allowed, so the result is Failed and not Refused: the fault lies with the
        // opener. A shell given this address as a command would create the file "ran", whose
        // absence is checked after the loop.
        EXPECT_EQ(opener.open("https://x.test/;touch " + (dir_ / "ran").string()), LinkOpenResult::Failed);
        EXPECT_EQ(opener.runningOpeners(), 0u);
        ASSERT_FALSE(Log::lines().empty());
        EXPECT_NE(Log::lines().back().find("open failed, cannot start the opener"), std::string::npos) << Log::lines().back();
        EXPECT_NE(Log::lines().back().find(c.says), std::string::npos) << Log::lines().back();
    }
    EXPECT_FALSE(fs::exists(dir_ / "ran"));
    EXPECT_EQ(LinkOpener::openerProblem(opener_, true), std::nullopt) << "a script that is no shell is a fine opener";
}

TEST_F(LinkOpenerTest, TheEmptyAddressOpensNothing) {
    LinkOpener opener(recording());
    // An empty address has a result and a message of its own, apart from those of a refused
    // scheme.
    EXPECT_EQ(opener.open(""), LinkOpenResult::Empty);
    EXPECT_TRUE(Log::contains("open: empty address, nothing opened"));
    EXPECT_EQ(opener.runningOpeners(), 0u);
    EXPECT_FALSE(fs::exists(received()));
}

TEST_F(LinkOpenerTest, HeadlessLogsTheAddressWithoutStartingTheOpener) {
    LinkOpenerConfig config = recording();
    config.headless = true;
    LinkOpener opener(config);
    EXPECT_EQ(opener.open("https://kerbside.test/privacy"), LinkOpenResult::Logged);
    EXPECT_EQ(Log::lines().back(), "open https://kerbside.test/privacy");
    EXPECT_EQ(opener.runningOpeners(), 0u);
    EXPECT_FALSE(fs::exists(received()));
}

TEST_F(LinkOpenerTest, ShellCharactersReachTheOpenerAsOneUntouchedArgument) {
    std::string marker = (dir_ / "pwned").string();
    // Each construct a shell would act on names its own marker file: none for $( ), 2 for the
    // semicolon, 3 for the backquotes and 4 for the redirection. A file that turns up thus tells
    // which one was run.
    std::string address = "https://x.test/a?b=1&c=$(touch " + marker + ");touch " + marker + "2 | `touch " + marker +
                          "3` \"q\" 'q' \\ *\n~ > " + marker + "4";
    LinkOpener opener(recording());
    // ASSERT stops the test here if nothing was started; otherwise the wait below would last its
    // full 20 seconds.
    ASSERT_EQ(opener.open(address), LinkOpenResult::Opened);
    // A count of 1 shows that the spaces, quotes and line feed did not split the address into
    // several arguments.
    EXPECT_EQ(waitForOpener(opener), "1\n" + address);
    EXPECT_EQ(opener.runningOpeners(), 0u);  // collected: no zombie left
    for (const char* suffix : {"", "2", "3", "4"}) EXPECT_FALSE(fs::exists(marker + suffix)) << suffix;
    EXPECT_TRUE(Log::contains("open " + address));
}

TEST_F(LinkOpenerTest, AnOpenerThatFailsIsCollectedAndLogged) {
    ::setenv("KERB_OPENER_STATUS", "3", 1);
    LinkOpener opener(recording());
    // Opened says only that the program was started. Its status 3 is known later, so the log is
    // searched after the wait has collected it.
    ASSERT_EQ(opener.open("mailto:feedback@kerbside.test"), LinkOpenResult::Opened);
    EXPECT_EQ(waitForOpener(opener), "1\nmailto:feedback@kerbside.test");
    EXPECT_TRUE(Log::contains("open mailto:feedback@kerbside.test: the opener ended with status 3"));
}

TEST_F(LinkOpenerTest, AMissingOpenerIsReportedNotFatal) {
    LinkOpenerConfig config;
    // The path is absolute but leads to no file, so the start itself fails, and open reports that
    // without leaving a process to collect.
    config.opener = (dir_ / "no-such-opener").string();
    LinkOpener opener(config);
    EXPECT_EQ(opener.open("https://x.test/"), LinkOpenResult::Failed);
    EXPECT_EQ(opener.runningOpeners(), 0u);
    EXPECT_NE(Log::lines().back().find("open failed, cannot start the opener"), std::string::npos);
}

// Every link of the game goes through the engine's opener; an engine that has none says so and goes on.
TEST_F(LinkOpenerTest, AnEngineWithoutAnOpenerLogsTheAddressAndGoesOn) {
    Engine engine;
    // openWith finds the opener among the engine's systems. With none added it logs the address
    // and returns Failed; once one is added below, the same call reaches it.
    EXPECT_EQ(LinkOpener::openWith(engine, "https://x.test/"), LinkOpenResult::Failed);
    EXPECT_EQ(Log::lines().back(), "no link opener, not opened: https://x.test/");

    LinkOpenerConfig headless;
    headless.headless = true;
    engine.addSystem(std::make_unique<LinkOpener>(headless));
    EXPECT_EQ(LinkOpener::openWith(engine, "https://x.test/"), LinkOpenResult::Logged);
    EXPECT_EQ(Log::lines().back(), "open https://x.test/");
}

}  // namespace
}  // namespace kerb
