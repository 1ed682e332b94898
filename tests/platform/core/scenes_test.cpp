/*
 * Checks both ways of changing scenes: loadScene() switches at the end of the current frame,
 * loadSceneAsync() after kBackgroundLoadFrames frames in which the old scene goes on. Each scene
 * builds one object with a Recorder, named and labelled by its index, so find() and the journal
 * show which scene is there.
 */
#include <gtest/gtest.h>

#include "recorder.h"
#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

class Scenes : public EngineTest {
protected:
    Scenes() {
        journal().clear();
        // index is captured by value because the builder runs later, when the loop variable is
        // gone.
        for (int index : {0, 1})
            engine.registerScene(index, [index](Engine& e) {
                e.createObject("scene" + std::to_string(index)).addComponent<Recorder>().label = std::to_string(index);
            });
    }
};

TEST_F(Scenes, BackgroundLoadKeepsTheOldSceneRunningThenSwitchesAndKeepsSurvivors) {
    engine.loadScene(0);
    frames(1);
    GameObject& kept = engine.createObject("AdManager");
    engine.keepAcrossLoads(kept);
    Handle<GameObject> keptHandle(kept);
    Handle<GameObject> old(engine.find("scene0"));

    engine.loadSceneAsync(1);
    journal().clear();
    frames(Engine::kBackgroundLoadFrames - 1);
    EXPECT_TRUE(old);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "0.update"), Engine::kBackgroundLoadFrames - 1);
    EXPECT_EQ(engine.activeScene(), 0);
    frames(1);
    EXPECT_EQ(engine.activeScene(), 1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(keptHandle);
    EXPECT_NE(engine.find("scene1"), nullptr);
    EXPECT_NE(std::find(journal().begin(), journal().end(), "0.destroyed"), journal().end());
}

TEST_F(Scenes, LoadAtOnceSwitchesAtTheEndOfThisFrame) {
    engine.loadScene(1);
    EXPECT_EQ(engine.find("scene1"), nullptr);
    frames(1);
    EXPECT_NE(engine.find("scene1"), nullptr);
    engine.loadScene(1);  // a restart: the scene is built anew
    // The old and the new object share the name "scene1", so only a handle can show that the old
    // one went.
    Handle<GameObject> first(engine.find("scene1"));
    frames(1);
    EXPECT_FALSE(first);
    EXPECT_NE(engine.find("scene1"), nullptr);
}

}  // namespace
}  // namespace kerb::test
