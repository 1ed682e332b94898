#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/game.h"
#include "app/program_run.h"
#include "app/windowed_session.h"
#include "platform/render/picture.h"
#include "platform/store/temp_folder.h"
#include "support/virtual_display.h"

namespace kerb::test {
namespace {

struct Shot {
    const char* name;
    bool gles;
    int level;  // 0: the menu
};

class WindowedScreenshot : public ::testing::TestWithParam<Shot> {};

// The real menu and level 1 drawn in a window with both contexts: the picture must hold a scene, not
// one flat colour.
TEST_P(WindowedScreenshot, TheSceneIsDrawn) {
    if (!VirtualDisplay::shared().running()) GTEST_SKIP() << VirtualDisplay::shared().problem();
    const Shot& shot = GetParam();
    TempFolder data;
    std::ostringstream errors;
    auto game = app::Game::create({KERB_SOURCE_DIR "/content", data.path(), true, 1}, errors);
    ASSERT_TRUE(game) << errors.str();
    std::string file = (data.path() / "shot.png").string();
    ASSERT_EQ(app::WindowedSession::run(*game, {shot.gles, file, 20, shot.level, 0}), 0);

    std::optional<Picture> picture = Picture::load(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 1280);
    EXPECT_EQ(picture->height, 720);
    std::set<uint32_t> colours;
    for (int y = 0; y < picture->height; y += 8)
        for (int x = 0; x < picture->width; x += 8) {
            const uint8_t* p = picture->pixel(x, y);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 50u) << "a blank or nearly blank picture";
}

INSTANTIATE_TEST_SUITE_P(MenuAndLevel1, WindowedScreenshot,
                         ::testing::Values(Shot{"menu_gl", false, 0}, Shot{"menu_gles", true, 0},
                                           Shot{"level1_gl", false, 1}, Shot{"level1_gles", true, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

// Nowhere to show a window: the program says so and ends at once, instead of running unseen.
TEST(WindowedProgram, WithoutADisplayExitsTwo) {
    TempFolder data;
    ProgramRun r = runProgram("--data-dir " + data.path().string(),
                              "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.errors.find("no display found"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace kerb::test
