/*
 * Checks playback by stepping the engine in known time steps and reading back each source's state
 * and the system's list of voices. The fixture uses the silent mode with clips declared by name
 * and length, so playback there needs neither a device nor, except in the clip length test, a
 * sound file. Separate tests cover the choice between a real device and silence, and the
 * registration of the components.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/audio/audio_components.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "sound_files.h"
#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

// Ten frames make a second. The step has no exact float form and its sums drift, which is why
// played times are compared with a tolerance.
constexpr float kStep = 0.1f;

class Audio : public EngineTest {
protected:
    // Lengths are given directly, so no files are needed. Music lasts 20 frames; a click is still
    // playing after 2 frames and over after 3.
    Audio() {
        audio.addClip("music", 2.0f);
        audio.addClip("click", 0.25f);
    }
    // With `playOnAwake` set, the source is already playing when this returns, because the final
    // `setActive(true)` enables it. A parent lets a test switch several sources at once.
    AudioSource& source(const char* clip, bool playOnAwake = false, GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(clip, parent);
        o.setActive(false);  // so the fields are set before it is enabled
        AudioSource& s = o.addComponent<AudioSource>();
        s.clip = {clip};
        s.playOnAwake = playOnAwake;
        o.setActive(true);
        return s;
    }

    // Must stay declared before `audio`, whose initialiser reads this folder's path.
    SoundsDir sounds;
    AudioSystem& audio = engine.addSystem(std::make_unique<AudioSystem>(engine, AudioSystem::Options{sounds.path(), true}));
};

TEST_F(Audio, ClipLengthsComeFromTheSoundFiles) {
    // 0.5 s at 8000 one-byte samples per second is 4000 bytes of data. The Ogg file below gives
    // 132300 samples at 44100 per second, hence 3 s.
    sounds.writeWav("horn", 0.5f);
    sounds.writeOgg("radio1", 44100, 3 * 44100);
    EXPECT_TRUE(audio.silent());
    ASSERT_NE(audio.clip({"horn"}), nullptr);
    EXPECT_FLOAT_EQ(audio.clip({"horn"})->length, 0.5f);
    ASSERT_NE(audio.clip({"radio1"}), nullptr);
    EXPECT_FLOAT_EQ(audio.clip({"radio1"})->length, 3.0f);

    EXPECT_EQ(audio.clip({"siren"}), nullptr);
    // Asked for twice on purpose: the second lookup must fail again without adding another log
    // line.
    EXPECT_EQ(audio.clip({"siren"}), nullptr);
    EXPECT_EQ(std::count_if(Log::lines().begin(), Log::lines().end(),
                            [](const std::string& l) { return l.find("no clip \"siren\"") != std::string::npos; }),
              1)
        << "a missing clip is logged once";
    // The file really is created next to the sounds folder, so the null result shows that the name
    // was refused and not that the file was missing.
    sounds.writeWav("../escape", 0.5f);
    EXPECT_EQ(audio.clip({"../escape"}), nullptr) << "clip names never leave the sounds folder";
    // It lies outside the folder that SoundsDir removes, so it has to be deleted here.
    std::filesystem::remove(sounds.path() + "/../escape.wav");
}

TEST_F(Audio, APlayingClipAdvancesInUnscaledTimeAndEndsUnlessItLoops) {
    AudioSource& once = source("music");
    AudioSource& looping = source("music");
    looping.loop = true;
    once.play();
    looping.play();
    engine.clock().setTimeScale(0.0f);  // the pause menu: sound goes on
    frames(5, kStep);
    EXPECT_TRUE(once.isPlaying());
    EXPECT_NEAR(once.time(), 0.5f, 1e-4f);
    // Together with the first 5 frames this is 2.0 s, the full length: one source ends while the
    // looping one wraps to 0 and reaches 0.3 s after 3 more frames.
    frames(15, kStep);
    EXPECT_FALSE(once.isPlaying()) << "ended after its 2 s";
    EXPECT_TRUE(looping.isPlaying());
    EXPECT_NEAR(looping.time(), 0.0f, 1e-4f);
    frames(3, kStep);
    EXPECT_NEAR(looping.time(), 0.3f, 1e-4f);
}

TEST_F(Audio, PauseHoldsThePlaceAndPlayResumesIt) {
    AudioSource& music = source("music");
    music.play();
    frames(3, kStep);
    music.pause();
    frames(3, kStep);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_NEAR(music.time(), 0.3f, 1e-4f);
    // The same call does two things: on a paused source it continues from 0.3 s, on a playing one
    // it starts again from 0.
    music.play();
    EXPECT_TRUE(music.isPlaying());
    frames(1, kStep);
    EXPECT_NEAR(music.time(), 0.4f, 1e-4f);
    music.play();
    EXPECT_EQ(music.time(), 0.0f) << "play on a playing source starts over";
}

// Pause and volume of the listener are static and so outlive this test's engine. The test leaves
// them unpaused and at full volume.
TEST_F(Audio, TheListenerPausesAndScalesEverything) {
    AudioSource& music = source("music");
    music.volume = 0.5f;
    music.play();
    AudioSystem::setListenerPaused(true);
    frames(5, kStep);
    EXPECT_TRUE(music.isPlaying()) << "held by the listener, not by the source";
    EXPECT_EQ(music.time(), 0.0f);
    AudioSystem::setListenerPaused(false);
    frames(1, kStep);
    EXPECT_NEAR(music.time(), 0.1f, 1e-4f);

    AudioSystem::setListenerVolume(0.5f);
    frames(1, kStep);
    // The gain is the source's volume times the listener's: 0.5 * 0.5 = 0.25. The 7.0 set next is
    // clamped to 1.
    EXPECT_FLOAT_EQ(audio.voices().at(0).gain, 0.25f);
    AudioSystem::setListenerVolume(7.0f);
    EXPECT_EQ(AudioSystem::listenerVolume(), 1.0f);
}

TEST_F(Audio, EnablingPlaysOnAwakeAndDisablingStops) {
    GameObject& level = engine.createObject("level");
    AudioSource& engineHum = source("music", true, &level);
    AudioSource& quiet = source("click", false, &level);
    EXPECT_TRUE(engineHum.isPlaying()) << "play on enable";
    EXPECT_FALSE(quiet.isPlaying());

    quiet.play();
    quiet.playOneShot({"click"});
    level.setActive(false);
    EXPECT_FALSE(engineHum.isPlaying());
    EXPECT_FALSE(quiet.isPlaying());
    EXPECT_EQ(quiet.oneShotsPlaying(), 0) << "an inactive source plays nothing";
    quiet.play();
    EXPECT_FALSE(quiet.isPlaying()) << "play on an inactive source does nothing";

    // Enabling starts a `playOnAwake` source afresh, while `quiet` stays silent, so disabling the
    // hum alone leaves no voices.
    level.setActive(true);
    EXPECT_TRUE(engineHum.isPlaying());
    engineHum.setEnabled(false);
    EXPECT_FALSE(engineHum.isPlaying());
    EXPECT_TRUE(audio.voices().empty());
}

TEST_F(Audio, OneShotsPlayOnTopAndEndAfterTheirClip) {
    AudioSource& bus = source("music");
    bus.play();
    bus.playOneShot({"click"});
    bus.playOneShot({"click"}, 0.5f);
    EXPECT_EQ(bus.oneShotsPlaying(), 2);
    EXPECT_TRUE(bus.isPlaying());
    frames(2, kStep);
    EXPECT_EQ(bus.oneShotsPlaying(), 2);
    frames(1, kStep);
    EXPECT_EQ(bus.oneShotsPlaying(), 0) << "a 0.25 s clip is over after 0.3 s";
    EXPECT_TRUE(bus.isPlaying());
    bus.playOneShot({"click"});
    bus.stop();
    EXPECT_EQ(bus.oneShotsPlaying(), 0) << "stop ends the one-shots too";
}

TEST_F(Audio, AClipAtAPointIsPannedAndAttenuatedFromTheListener) {
    GameObject& camera = engine.createObject("Main Camera");
    camera.addComponent<AudioListener>();
    camera.transform().setPosition({5, 0, 0});
    struct Case {
        glm::vec3 at;
        float gain, pan;
    };
    // Gain is 1 / distance, at most 1: 0.5 away gives 1, 10 away gives 0.1, 4 away gives 0.25. At
    // 700 it is cut to 0, where the formula alone would give about 0.0014. Pan runs from -1 at the
    // left to 1 at the right, and a point straight ahead on +Z is centred.
    for (Case c : {Case{{5, 0, 0.5f}, 1.0f, 0.0f}, Case{{15, 0, 0}, 0.1f, 1.0f}, Case{{1, 0, 0}, 0.25f, -1.0f},
                   Case{{5, 0, 700}, 0.0f, 0.0f}}) {
        audio.playClipAtPoint({"click"}, c.at);
        const AudioVoice& v = audio.voices().back();
        EXPECT_NEAR(v.gain, c.gain, 1e-5f) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(v.pan, c.pan, 1e-5f) << c.at.x << "," << c.at.z;
    }
    camera.transform().setRotation(Transform::fromEuler({0, 90, 0}));  // facing +X: the point ahead is centred
    frames(1, kStep);
    // Index 1 is the second case, the point at x = 15, which was fully right before the turn. A
    // playing voice follows the listener each frame.
    EXPECT_NEAR(audio.voices().at(1).pan, 0.0f, 1e-5f);
    frames(2, kStep);
    EXPECT_TRUE(audio.voices().empty()) << "points play once";
}

TEST(AudioBackends, ADeviceIsUsedWhenOneOpensAndSilenceOtherwise) {
    SoundsDir sounds;
    sounds.writeWav("horn", 0.5f);
    {
        // The tests' audio driver is SDL's dummy device: real mixing, no speakers.
        Engine engine;
        auto& mixed = engine.addSystem(std::make_unique<AudioSystem>(engine, AudioSystem::Options{sounds.path(), false}));
        EXPECT_FALSE(mixed.silent());
        AudioSource& horn = engine.createObject("bus").addComponent<AudioSource>();
        horn.clip = {"horn"};
        horn.play();
        EXPECT_TRUE(horn.isPlaying());
        EXPECT_GE(mixed.voices().at(0).channel, 0) << "the mixer plays it on a channel";
        // 0.6 s in all, one step beyond the clip's 0.5 s.
        for (int i = 0; i < 6; ++i) engine.frame(kStep);
        EXPECT_FALSE(horn.isPlaying()) << "the same model ends it after 0.5 s";
    }
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the pointer from `getenv` may not survive the `setenv` below.
    std::string saved = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log::clear();
    Engine engine;
    AudioSystem fallback(engine, {sounds.path(), false});
    // Restored before any assertion, since a failing ASSERT returns at once and would leave later
    // tests with the bad driver.
    driver ? setenv("SDL_AUDIODRIVER", saved.c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(fallback.silent());
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find("audio: no sound device"), std::string::npos) << Log::lines()[0];
}

TEST(AudioRegistration, NamesTheAudioComponents) {
    TypeRegistry registry;
    registerAudioComponents(registry);
    // An ASSERT, because the next line dereferences the result.
    ASSERT_NE(registry.find("AudioSource"), nullptr);
    EXPECT_EQ(registry.find("AudioSource")->field("clip")->refType, "clip");
    EXPECT_NE(registry.find("AudioListener"), nullptr);
}

}  // namespace
}  // namespace kerb::test
