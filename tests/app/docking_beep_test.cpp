#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game/stops/docking_beep.h"
#include "game_session.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/store/preference_store.h"

namespace kerb::app {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// A level of the real city with the bus put down near its open bay, listening to what the audio system
// would play for the docking beeps.
class DockingBeep : public ::testing::Test {
protected:
    void start(int level) { session.startLevel(level); }
    Engine& engine() { return session.game->engine(); }
    AudioSystem& audio() { return *engine().system<AudioSystem>(); }
    AudioSource& sound() { return *engine().findPath("/Canvas")->getComponent<game::DockingBeep>()->sound.get(); }

    // Puts the bus `along` metres ahead of and `across` metres right of the open bay's middle, pointing
    // the bay's way, and lets it settle.
    void place(float along, float across) {
        GameObject& bus = *game::G_manager::car();
        const Transform& b = engine().findWithTag("ParkingObj")->transform();
        glm::vec3 at = b.position() + b.forward() * along + b.right() * across;
        at.y = bus.transform().position().y;
        bus.transform().setPositionAndRotation(at, b.rotation());
        for (int k = 0; k < 10; ++k) engine().frame(kStep);
    }

    struct Heard {
        int beeps = 0;
        float pan = 0.0f;     // of the last beep
        bool tone = false;    // the steady tone played in the last frame
    };
    // What the docking sound plays over `seconds`: beeps are counted as they start.
    Heard listen(float seconds) {
        Heard h;
        const AudioSource* s = &sound();
        for (int k = 0; k < int(seconds / kStep); ++k) {
            engine().frame(kStep);
            h.tone = false;
            for (const AudioVoice& v : audio().voices()) {
                if (v.source.get() != s) continue;
                if (v.kind == AudioVoice::OneShot && v.time == 0.0) {
                    ++h.beeps;
                    h.pan = v.pan;
                }
                if (v.kind == AudioVoice::SourceClip && v.clip->name == "docking_tone.wav") h.tone = true;
            }
        }
        return h;
    }

    test::GameSession session;
};

TEST_F(DockingBeep, BeepsFasterNearerThePanToTheSideToMoveToAndATone) {
    start(1);
    place(-40.0f, 0.0f);
    EXPECT_EQ(listen(2.0f).beeps, 0) << "out of the guide's reach";

    place(-20.0f, 0.0f);
    Heard far = listen(4.0f);
    place(-3.0f, 0.0f);
    Heard near = listen(4.0f);
    EXPECT_GE(far.beeps, 3);
    EXPECT_GT(near.beeps, 2 * far.beeps) << "far " << far.beeps << ", near " << near.beeps;
    EXPECT_FLOAT_EQ(near.pan, 0.0f) << "on the centre line";
    EXPECT_FALSE(near.tone);

    place(-3.0f, 1.0f);
    Heard right = listen(1.0f);
    place(-3.0f, -1.0f);
    Heard left = listen(1.0f);
    place(-3.0f, -2.2f);  // (on the road's side: the stop's shelter stands on the kerb's)
    Heard farLeft = listen(1.0f);
    ASSERT_GT(right.beeps, 0);
    ASSERT_GT(left.beeps, 0);
    EXPECT_LT(right.pan, -0.3f) << "right of the line: the beep comes from the left, the way to move";
    EXPECT_GT(left.pan, 0.3f);
    EXPECT_GT(farLeft.pan, left.pan) << "further off, further to the side";

    place(0.0f, 0.0f);
    Heard inside = listen(0.5f);
    EXPECT_TRUE(inside.tone);
    EXPECT_EQ(inside.beeps, 0);
    EXPECT_EQ(engine().errorCount(), 0);
}

TEST_F(DockingBeep, TheSettingTurnsItOnAndOffAndLevelOneHasItByDefault) {
    struct Case {
        int level;
        int setting;  // -1: never set
        bool beeps;
    };
    for (Case c : {Case{1, -1, true}, Case{2, -1, false}, Case{2, 1, true}, Case{1, 0, false}, Case{1, 2, true}, Case{3, 2, false}}) {
        if (c.setting >= 0) session.game->store().writeInt(game::PrefKeys::DockingBeep, c.setting);
        start(c.level);
        place(-5.0f, 0.0f);
        EXPECT_EQ(listen(1.0f).beeps > 0, c.beeps) << "level " << c.level << ", setting " << c.setting;
    }
}

}  // namespace
}  // namespace kerb::app
