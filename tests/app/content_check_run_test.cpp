#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/game.h"
#include "platform/content/content_check.h"
#include "platform/store/temp_folder.h"
#include "program_run.h"

namespace kerb::app {
namespace {

namespace fs = std::filesystem;

// A copy of the game's content made of links to its files, except the folders a case changes, which
// are copies of links too; `change` then edits the copy.
class ContentCopy {
public:
    ContentCopy() {
        link(fs::path(KERB_SOURCE_DIR) / "content", temp_.path());
    }
    const fs::path& dir() const { return temp_.path(); }

    // Makes `relative` a file of its own (a copy) so that it can be changed without touching content/.
    fs::path own(const fs::path& relative) {
        fs::path file = dir() / relative;
        fs::path original = fs::read_symlink(file);
        fs::remove(file);
        fs::copy_file(original, file);
        return file;
    }
    void remove(const fs::path& relative) { fs::remove_all(dir() / relative); }
    void append(const fs::path& relative, const std::string& text) {
        std::ofstream(own(relative), std::ios::binary | std::ios::app) << text;
    }

private:
    // Folders become folders of links, so that one file in them can be changed or removed.
    static void link(const fs::path& from, const fs::path& to) {
        for (const auto& entry : fs::directory_iterator(from)) {
            if (entry.is_directory()) {
                fs::create_directories(to / entry.path().filename());
                link(entry.path(), to / entry.path().filename());
            } else {
                fs::create_symlink(entry.path(), to / entry.path().filename());
            }
        }
    }
    test::TempFolder temp_;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file the game reads is checked, and each damage is named with its file.
TEST(ContentCheckRun, EveryFileTheGameNeedsIsCheckedAndEachDamageNamed) {
    Game::registerComponentTypes();
    struct Case {
        const char* name;
        std::function<void(ContentCopy&)> damage;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"no menu scene", [](ContentCopy& c) { c.remove("scenes/menu.json"); }, "menu.json: missing: the game loads this scene"},
        {"no gameplay scene", [](ContentCopy& c) { c.remove("scenes/gameplay.json"); },
         "gameplay.json: missing: the game loads this scene"},
        {"no scenes at all", [](ContentCopy& c) { c.remove("scenes"); }, "scenes: no scenes here"},
        {"a truncated native ad",
         [](ContentCopy& c) {
             fs::path file = c.own("ads/native/city_coach.json");
             std::string text = contents(file);
             std::ofstream(file, std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
         },
         "native ad "},
        {"a NUL byte in a native ad", [](ContentCopy& c) { c.append("ads/native/harbour_ferry.json", std::string(1, '\0') + "{"); },
         "harbour_ferry.json: holds a NUL byte"},
        {"a NUL byte in the settings", [](ContentCopy& c) { c.append("settings.json", std::string(1, '\0') + "\"junk\": 1}"); },
         "a NUL byte, which no JSON text holds"},
        {"a bus of no mass",
         [](ContentCopy& c) {
             fs::path file = c.own("templates/Bus0.json");
             std::string text = replaced(contents(file), "\"mass\": 12000.0", "\"mass\": 0.0");
             std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
         },
         "mass 0.000000 of a dynamic body must be more than 0"},
        {"a scale beyond any size",
         [](ContentCopy& c) {
             fs::path file = c.own("scenes/menu.json");
             std::string text = replaced(contents(file), "\"name\": \"Sun\",", "\"name\": \"Sun\", \"scale\": [3e38, 1, 1],");
             std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
         },
         "scale: each factor must be at most 10000 in size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentCopy copy;
        c.damage(copy);
        std::ostringstream out;
        EXPECT_EQ(runContentCheck(copy.dir().string(), out, Game::contentNeeds()), 1);
        EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    }
    ContentCopy untouched;
    std::ostringstream out;
    EXPECT_EQ(runContentCheck(untouched.dir().string(), out, Game::contentNeeds()), 0) << out.str();
}

// A scene that cannot load leaves nothing to play: the run ends at once with its cause, never blank.
TEST(ContentCheckRun, AMenuSceneThatCannotLoadEndsTheRunWithItsCause) {
    ContentCopy copy;
    copy.remove("sounds/click.wav");
    test::TempFolder data;
    const fs::path script = data.path() / "menu.session";
    std::ofstream(script) << "wait 0.1\n";
    test::ProgramRun r = test::runProgram("--headless --script " + script.string() + " --content " + copy.dir().string() +
                                          " --data-dir " + data.path().string());
    EXPECT_EQ(r.code, 2) << r.out << r.errors;
    EXPECT_NE(r.errors.find("kerbside: a scene cannot be loaded: "), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("click.wav"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace kerb::app
