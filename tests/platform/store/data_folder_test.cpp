#include "platform/store/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/store/temp_folder.h"

namespace kerb::test {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, PerUserFolderFollowsTheXdgRule) {
    TempFolder temp;
    const std::string home = temp.path() / "home";
    const std::string xdg = temp.path() / "xdg";
    struct Case {
        std::optional<std::string> xdgDataHome;
        fs::path expected;
    };
    const fs::path byDefault = fs::path(home) / ".local/share/kerbside";
    // An empty or relative value is no XDG folder: it would have put the store at /kerbside or under the
    // current folder.
    for (const Case& c : {Case{xdg, fs::path(xdg) / "kerbside"}, Case{std::nullopt, byDefault}, Case{"", byDefault},
                          Case{"relative/data", byDefault}}) {
        SCOPED_TRACE(c.expected);
        ScopedEnv homeVar("HOME", home);
        ScopedEnv xdgVar("XDG_DATA_HOME", c.xdgDataHome);
        fs::path folder = DataFolder::perUser();
        ASSERT_TRUE(fs::is_directory(c.expected));  // created when missing
        EXPECT_TRUE(fs::equivalent(folder, c.expected)) << folder;
    }
}

}  // namespace
}  // namespace kerb::test
