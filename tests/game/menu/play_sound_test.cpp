/*
 * Exercises the sound service, which applies the two audio switches to its source lists a short
 * time after it starts and plays effects on request. Music follows the background switch and
 * continuous effects follow the sound effects switch, and each must equal exactly 1 to be on.
 * Requested effects are observed as voices in the audio system: one-shots tied to a source, or
 * clips played at a point in space. The switches are static, so they outlive any one service and
 * the tests set them explicitly between cases.
 */
#include "game/menu/play_sound.h"

#include <gtest/gtest.h>

#include <string>

#include "game/menu/menu_test_support.h"

namespace kerb::test {
namespace {

using game::MyAudioSettings;
using game::PlaySound;

class PlaySoundTest : public MenuEngineTest {
protected:
    // A sound service with one music source (not playing by itself) and one continuous effect (playing
    // from the start), plus an empty entry in each list.
    PlaySound& build() {
        // The batch lasts until the function returns, so it ends only after both source lists are
        // filled.
        Engine::Batch batch(engine);
        GameObject& root = engine.createObject("Sounds");
        root.transform().setPosition({3.0f, 0.0f, 4.0f});
        music = source("Music", "menu_music", false, &root);
        effect = source("Engine", "engine", true, &root);
        PlaySound& p = root.addComponent<PlaySound>();
        // The empty handle comes last here and first in the other list, so code walking the lists
        // must skip it without stopping.
        p.awakeAudioSources = {music, Handle<AudioSource>()};
        p.PlaneAudioSources = {Handle<AudioSource>(), effect};
        return p;
    }

    // The clips of the one-shots playing on `s`.
    std::vector<std::string> oneShots(const AudioSource& s) const {
        std::vector<std::string> names;
        for (const AudioVoice& v : audio->voices())
            if (v.kind == AudioVoice::OneShot && v.source.get() == &s) names.push_back(v.clip->name);
        return names;
    }
    // The pointers refer to entries of the audio system's voice list, so use them before another
    // frame or play call changes it.
    std::vector<const AudioVoice*> atPoint() const {
        std::vector<const AudioVoice*> found;
        for (const AudioVoice& v : audio->voices())
            if (v.kind == AudioVoice::AtPoint) found.push_back(&v);
        return found;
    }

    // Each call to build() overwrites both handles, so they refer to the sources of the latest
    // service.
    Handle<AudioSource> music, effect;
};

TEST_F(PlaySoundTest, CreatingItLoadsOnlyTheBackgroundSwitchAndMakesItTheInstance) {
    store->writeInt("BackgroundSound", 0);
    store->writeInt("SFX", 0);
    PlaySound& first = build();
    PlaySound& second = build();
    EXPECT_EQ(MyAudioSettings::background(), 0);
    // Stays at 1 although 0 is stored, because creation reads only the background key;
    // UpdateValuesFromPrefs is what loads both.
    EXPECT_EQ(MyAudioSettings::soundEffects(), 1);
    EXPECT_TRUE(PlaySound::Instance() == Handle<PlaySound>(second));
    EXPECT_FALSE(PlaySound::Instance() == Handle<PlaySound>(first));
}

TEST_F(PlaySoundTest, ThreeTenthsOfASecondAfterTheFirstRunTheSwitchesApplyToTheSources) {
    struct Case {
        int background, soundEffects;
        bool musicPlays, effectPlays;
    };
    // The last case shows that nonzero isn't enough: 2 and 5 both count as off.
    const Case cases[] = {{1, 1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {2, 5, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "background " << c.background << " effects " << c.soundEffects);
        // Nothing is stored in this test, so the load done on creation keeps the value assigned
        // here.
        MyAudioSettings::background() = c.background;
        MyAudioSettings::soundEffects() = c.soundEffects;
        PlaySound& p = build();
        AudioSystem::setListenerVolume(0.2f);
        // Two frames make 0.25 s, short of the 0.3 s delay, so the sources and volume must be
        // unchanged. Two more make 0.5 s, which is past the delay even if it counts from the end
        // of the first frame (0.425 s).
        frames(2, 0.125f);
        EXPECT_FALSE(music->isPlaying());
        EXPECT_TRUE(effect->isPlaying());
        EXPECT_FLOAT_EQ(AudioSystem::listenerVolume(), 0.2f);
        frames(2, 0.125f);
        EXPECT_EQ(music->isPlaying(), c.musicPlays);
        EXPECT_EQ(effect->isPlaying(), c.effectPlays);
        EXPECT_FLOAT_EQ(AudioSystem::listenerVolume(), 1.0f);
        // Removes the root with its service before the next case builds another, so that two
        // services never run side by side.
        engine.destroy(p.gameObject());
        frames(1);
    }
}

TEST_F(PlaySoundTest, PauseBgMusicPausesTheMusicEvenWithEffectsOff) {
    MyAudioSettings::soundEffects() = 0;
    PlaySound& p = build();
    music->play();
    // No frame runs in this test, so the delayed switch check can't be what stops the music, and
    // the effect keeps playing though its switch is off.
    p.PauseBgMusic();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(effect->isPlaying());
}

TEST_F(PlaySoundTest, UpdateValuesFromPrefsLoadsBothStoredSwitches) {
    PlaySound& p = build();
    // Written after build(), so only the explicit call below can bring these values into the
    // switches.
    store->writeInt("SFX", 0);
    store->writeInt("BackgroundSound", 0);
    p.UpdateValuesFromPrefs();
    EXPECT_EQ(MyAudioSettings::soundEffects(), 0);
    EXPECT_EQ(MyAudioSettings::background(), 0);
}

TEST_F(PlaySoundTest, EffectsPlayOnlyWhileSoundEffectsAreOn) {
    struct Case {
        int soundEffects;
        bool loop;
        const char* clip;
        const char* ownClip;
        std::vector<std::string> oneShots;
        bool sourcePlays;
    };
    const Case cases[] = {
        {1, false, "crash", "engine", {"crash"}, false},
        {1, false, "", "engine", {"engine"}, false},  // no clip given: the source's own
        {1, false, "", "", {}, false},                // neither: nothing
        {1, true, "crash", "engine", {}, true},       // looping plays the source's own clip
        {0, false, "crash", "engine", {}, false},
        {0, true, "crash", "engine", {}, false},
    };
    // Both functions take the source as an argument and must behave alike, so they share one
    // table.
    for (auto play : {&PlaySound::PlayEffect, &PlaySound::PlayOneShot}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (play == &PlaySound::PlayEffect ? "PlayEffect" : "PlayOneShot")
                                            << " effects " << c.soundEffects << " loop " << c.loop << " clip '"
                                            << c.clip << "' own '" << c.ownClip << "'");
            MyAudioSettings::soundEffects() = c.soundEffects;
            AudioSource& s = source("Horn", c.ownClip, false);
            play(s, AssetRef{c.clip}, 0.6f, c.loop);
            EXPECT_EQ(oneShots(s), c.oneShots);
            EXPECT_EQ(s.isPlaying(), c.sourcePlays);
            // Cases that expect no one-shot check nothing here; a looping source plays by itself
            // and its volume isn't tested.
            for (const AudioVoice& v : audio->voices()) {
                if (v.kind == AudioVoice::OneShot && v.source.get() == &s) {
                    EXPECT_FLOAT_EQ(v.volumeScale, 0.6f);
                }
            }
            engine.destroy(s.gameObject());
            frames(1);
        }
    }
}

TEST_F(PlaySoundTest, NamedEffectsPlayTheirClipOnceAtTheServicesPosition) {
    struct Case {
        const char* op;
        // A pointer to the clip field lets one loop clear and set the field that belongs to each
        // operation.
        AssetRef PlaySound::*clip;
    };
    const Case cases[] = {
        {"PlayButtonSound", &PlaySound::buttonClickSound}, {"PlayCrashSound", &PlaySound::explosionSound},
        {"PlaysplashSound", &PlaySound::splashSound},      {"PlayCollectSound", &PlaySound::collectSound},
        {"PlayFuelGainSound", &PlaySound::Gain_fuel},      {"PlayBaloonGainSound", &PlaySound::Gain_baloon},
        {"PlayFailedSound", &PlaySound::mission_failed},   {"PlayCompleteSound", &PlaySound::mission_complete},
    };
    PlaySound& p = build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        const OperationInfo* op = p.type().operation(c.op);
        // Stops the test on a name the type doesn't register, since the calls below go through
        // this pointer.
        ASSERT_NE(op, nullptr);

        // The effects switch is 1 at this point, at first by default and later from the previous
        // round, so the silence is due to the empty clip alone. Clearing and then setting just
        // this field ties the operation to it.
        p.*c.clip = AssetRef{};
        op->call(p, 0);
        EXPECT_TRUE(atPoint().empty()) << "no clip set";

        p.*c.clip = AssetRef{"splash"};
        MyAudioSettings::soundEffects() = 0;
        op->call(p, 0);
        EXPECT_TRUE(atPoint().empty()) << "effects off";

        MyAudioSettings::soundEffects() = 1;
        op->call(p, 0);
        // Has to be an assert, because the lines below index the first element.
        ASSERT_EQ(atPoint().size(), 1u);
        EXPECT_EQ(atPoint()[0]->clip->name, "splash");
        EXPECT_EQ(atPoint()[0]->position, glm::vec3(3.0f, 0.0f, 4.0f));
        EXPECT_FLOAT_EQ(atPoint()[0]->volumeScale, 1.0f);
        // One long frame ends the voice; one left over would break the next round's check that
        // nothing plays.
        frames(1, 31.0f);  // past the clip's end
        ASSERT_TRUE(atPoint().empty());
    }
}

TEST_F(PlaySoundTest, PlayClipAtPointUsesTheGivenPositionAndVolume) {
    PlaySound& p = build();
    p.PlayClipAtPoint(AssetRef{"crash"}, {1.0f, 2.0f, 3.0f}, 0.4f);
    // The empty clip must add no voice, which is why the count below is 1 after two calls.
    p.PlayClipAtPoint(AssetRef{}, {1.0f, 2.0f, 3.0f}, 0.4f);
    ASSERT_EQ(atPoint().size(), 1u);
    EXPECT_EQ(atPoint()[0]->clip->name, "crash");
    // Differs from the service's own position (3, 0, 4), so it proves the argument is used.
    EXPECT_EQ(atPoint()[0]->position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(atPoint()[0]->volumeScale, 0.4f);
}

}  // namespace
}  // namespace kerb::test
