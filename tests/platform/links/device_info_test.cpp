/*
 * Checks how DeviceInfo picks the machine's model and the system's name from lists of files, with
 * small files in a temporary directory taking the place of the system's own. Each test fills a
 * DeviceInfoSources, builds a DeviceInfo from it and reads the results, including what is used
 * when no file helps.
 */
#include "platform/links/device_info.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kerb {
namespace {

namespace fs = std::filesystem;

class DeviceInfoTest : public ::testing::Test {
protected:
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    DeviceInfoTest() : dir_(fs::temp_directory_path() / ("kerb_device_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
    }
    ~DeviceInfoTest() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        fs::path path = dir_ / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode keeps a NUL or line feed as given.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::string missing() const { return (dir_ / "missing").string(); }

    fs::path dir_;
};

// The hardware name uname reports, such as x86_64, which is the model when no file gives one.
std::string machine() {
    utsname names{};
    uname(&names);
    return names.machine;
}

TEST_F(DeviceInfoTest, ReadsTheModelAndTheSystemsNames) {
    DeviceInfoSources sources;
    sources.modelFiles = {write("product_name", "ThinkPad X1 Carbon\n")};
    sources.osReleaseFiles = {write("os-release",
                                    "NAME=\"Debian GNU/Linux\"\n# comment\n"
                                    "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n")};
    DeviceInfo info(sources);
    EXPECT_EQ(info.model(), "ThinkPad X1 Carbon");
    EXPECT_EQ(info.systemName(), "Debian GNU/Linux 12 (bookworm)");
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(info.kernel(), std::string(names.sysname) + " " + names.release);
    EXPECT_EQ(info.operatingSystem(), "Debian GNU/Linux 12 (bookworm), " + info.kernel());
}

TEST_F(DeviceInfoTest, FallsBackThroughTheModelSources) {
    struct Case {
        std::vector<std::string> files;
        std::string model;
    };
    // The length 17 is sixteen characters and the NUL, which must not end up in the model. A file
    // with only white space counts as empty, and the next one is tried.
    const Case cases[] = {
        // The device tree's model ends in a NUL.
        {{missing(), write("dt_model", std::string("Pine64 PinePhone\0", 17))}, "Pine64 PinePhone"},
        {{write("blank", " \n"), write("second", "Second Board")}, "Second Board"},
        {{missing()}, machine()},
    };
    for (const Case& c : cases) {
        DeviceInfoSources sources;
        sources.modelFiles = c.files;
        sources.osReleaseFiles = {missing()};
        EXPECT_EQ(DeviceInfo(sources).model(), c.model);
    }
}

TEST_F(DeviceInfoTest, ReadsTheSystemNameInEachQuotingAndDefaultsToLinux) {
    struct Case {
        std::string osRelease, name;
    };
    // Quotes are stripped and escaped quotes inside them unescaped. NAME alone is not used.
    const Case cases[] = {
        {"PRETTY_NAME=Alpine\n", "Alpine"},
        {"PRETTY_NAME='Arch Linux'\n", "Arch Linux"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" OS\"\n", "Say \"hi\" OS"},
        {"NAME=Nothing\n", "Linux"},
    };
    for (const Case& c : cases) {
        DeviceInfoSources sources;
        sources.modelFiles = {missing()};
        sources.osReleaseFiles = {write("os-release", c.osRelease)};
        EXPECT_EQ(DeviceInfo(sources).systemName(), c.name) << c.osRelease;
    }
    DeviceInfoSources none;
    none.osReleaseFiles = {missing()};
    EXPECT_EQ(DeviceInfo(none).systemName(), "Linux");
}

}  // namespace
}  // namespace kerb
