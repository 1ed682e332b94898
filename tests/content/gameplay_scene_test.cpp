#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "content/game_types.h"
#include "game/level/g_manager.h"
#include "game/level/level_components.h"
#include "game/level/level_table.h"
#include "game/level/pref_keys.h"
#include "game/stops/stops_components.h"
#include "game/traffic/move.h"
#include "game/traffic/move_path.h"
#include "platform/audio/audio_system.h"
#include "platform/content/content_check.h"
#include "platform/content/scene_loader.h"
#include "platform/content/settings.h"
#include "platform/content/string_file.h"
#include "platform/input/input_system.h"
#include "platform/links/link_opener.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/preference_store.h"
#include "platform/store/temp_folder.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "worldgen/city_plan.h"

namespace kerb::test {
namespace {

const std::filesystem::path kContent = std::filesystem::path(KERB_SOURCE_DIR) / "content";

// The intro texts the levels show (level 1 keeps the label's own text).

// The committed gameplay scene on the real engine with the systems the game runs it with, the
// preference store in a temporary folder.
class GameplaySceneTest : public EngineTest {
protected:
    GameplaySceneTest() {
        registerGameTypes();
        SettingsLoad loaded = Settings::load(kContent / "settings.json");
        EXPECT_TRUE(loaded.settings) << "content/settings.json does not load";
        if (loaded.settings) settings = *loaded.settings;
        game::useGameLevelSettings(settings);
        game::useGameStopsSettings(settings);
        store = &engine.addSystem(std::make_unique<PreferenceStore>(folder.path()));
        LinkOpenerConfig links;
        links.headless = true;
        engine.addSystem(std::make_unique<LinkOpener>(links));
        engine.addSystem(std::make_unique<InputSystem>(engine));
        AudioSystem::Options sound;
        sound.silent = true;
        sound.soundsDir = (kContent / "sounds").string();
        engine.addSystem(std::make_unique<AudioSystem>(engine, sound));
        auto& physics = engine.addSystem(std::make_unique<PhysicsWorld>(engine));
        physics.setLayerMatrix(LayerMatrix::fromRows(settings.physics().meets));
        engine.addSystem(std::make_unique<NavSystem>(engine));
        StringFileLoad strings = loadStringFile(stringFilePath(kContent));
        EXPECT_TRUE(strings.table) << "content/strings/en.json does not load";
        if (strings.table) engine.addSystem(std::make_unique<StringTable>(std::move(*strings.table)));
    }

    LoadResult load() {
        SceneLoader loader(engine, kContent);
        loader.setLayerNames(settings.physics().layers);
        return loader.loadScene(kContent / "scenes" / "gameplay.json");
    }

    TempFolder folder;
    Settings settings;
    PreferenceStore* store = nullptr;
};

class LevelLoadTest : public GameplaySceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelLoadTest, StartsExactlyTheChosenLevelWithItsTimeAndText) {
    const int n = GetParam();
    store->writeInt(game::PrefKeys::LevelLoad, n);
    LoadResult scene = load();
    ASSERT_TRUE(scene.loaded()) << scene.errors.front().text();
    EXPECT_TRUE(scene.violations.empty()) << scene.violations.front().text();
    frames(3);

    game::G_manager* g = game::G_manager::Instance().get();
    ASSERT_TRUE(g);
    ASSERT_EQ(g->levels.size(), 12u);
    for (size_t i = 0; i < g->levels.size(); ++i)
        EXPECT_EQ(g->levels[i]->activeSelf(), int(i) == n - 1) << "level object " << i + 1 << " with LevelLoad " << n;

    // The clock a player sees starts at the level's whole time limit.
    const int limit = int(game::kLevelSeconds[size_t(n - 1)]);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", limit / 60, limit % 60);
    g->SkipObjectives();
    frames(2);
    EXPECT_EQ(g->timer->text, clock);
    // Level 1 states the objectives; every other level has its own intro, which promises only what the
    // level has: the airport only when one of its stops is there, no traffic rules (the game enforces none).
    const std::string& intro = g->introText->text;
    if (n == 1)
        EXPECT_NE(intro.find("bus stop"), std::string::npos) << intro;
    else
        EXPECT_EQ(intro, engine.system<StringTable>()->text("level.intro." + std::to_string(n)));
    const worldgen::LevelPlan plan = worldgen::CityPlan::standard().levels[size_t(n - 1)];
    const bool airport = std::any_of(plan.stops.begin(), plan.stops.end(), [](const std::string& s) { return s.starts_with("Airport"); });
    EXPECT_EQ(intro.find("airport") != std::string::npos, airport) << intro;
    EXPECT_EQ(intro.find("rules"), std::string::npos) << intro;

    // The bus stands at the spawn point and the level's first bay is open, in front of it somewhere in the city.
    ASSERT_TRUE(game::G_manager::car());
    GameObject* spawn = engine.findWithTag("Inst_point");
    ASSERT_TRUE(spawn);
    EXPECT_LT(glm::distance(game::G_manager::car()->transform().position(), spawn->transform().position()), 1.0f);
    std::vector<GameObject*> bays = engine.findAllWithTag("ParkingObj");
    ASSERT_EQ(bays.size(), 1u) << "exactly one bay is open while a stop waits";
    EXPECT_TRUE(bays[0]->isDescendantOf(*g->levels[size_t(n - 1)]));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelLoadTest, ::testing::Range(1, 13));

// A bus put into each open bay in turn is caught by both sensors: the gauge fills, the stop is served,
// the passenger boards and the next stop opens; the last bay, or the finish point after it, completes the
// level. Levels 2 and 7 end at a finish point.
class LevelPlayTest : public GameplaySceneTest, public ::testing::WithParamInterface<int> {
protected:
    void standIn(const GameObject& place) {
        GameObject& bus = *game::G_manager::car();
        bus.transform().setPositionAndRotation(place.transform().position() * glm::vec3(1, 0, 1) + glm::vec3(0, 0.1f, 0),
                                               place.transform().rotation());
    }
};

TEST_P(LevelPlayTest, EveryStopIsServedInTurnAndTheLevelCompletes) {
    const int n = GetParam();
    store->writeInt(game::PrefKeys::LevelLoad, n);
    ASSERT_TRUE(load().ok());
    frames(1);
    game::G_manager& g = *game::G_manager::Instance();
    g.SkipObjectives();
    const worldgen::CityPlan city = worldgen::CityPlan::standard();
    const worldgen::LevelPlan& plan = city.levels[size_t(n - 1)];
    Image* gauge = engine.find("ParkingImage")->getComponent<Image>();
    for (size_t stop = 1; stop <= plan.stops.size(); ++stop) {
        GameObject* bay = engine.findWithTag("ParkingObj");
        ASSERT_TRUE(bay) << "stop " << stop;
        EXPECT_EQ(bay->parent()->name(), "Stop" + std::to_string(stop));
        standIn(*bay);
        frames(30);
        EXPECT_TRUE(gauge->enabled()) << "stop " << stop << ": both sensors see the bus's parking colliders";
        frames(60 * 12);  // served, boarded, handed back
    }
    if (plan.finish) {
        EXPECT_FALSE(engine.findWithTag("ParkingObj"));
        GameObject* finish = engine.find("FinishPoint");
        ASSERT_TRUE(finish) << "the finish point opens after the last stop";
        standIn(*finish);
    }
    frames(60 * 5);
    EXPECT_TRUE(g.levelcomplete_panel->activeSelf() || g.rateUsPanel->activeSelf());
    EXPECT_TRUE(game::G_manager::carBody().isFrozen()) << "a completed level keeps the bus where it stopped";
    EXPECT_EQ(store->readInt(game::PrefKeys::LockLevel), n) << "the first completion unlocks the next level";
    EXPECT_EQ(store->readInt(game::PrefKeys::Cash), 500);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlayTest, ::testing::Values(1, 2, 7, 12));

// The interface draws in child order: the boarding fade lies over the play and under every panel, so a
// level that ends while its last passenger boards shows its result over the black, not under it.
TEST_F(GameplaySceneTest, TheBoardingFadeIsDrawnUnderEveryPanel) {
    store->writeInt(game::PrefKeys::LevelLoad, 1);
    ASSERT_TRUE(load().ok());
    frames(1);
    game::G_manager& g = *game::G_manager::Instance();
    GameObject& canvas = *g.levelcomplete_panel->parent();
    auto place = [&](const GameObject& o) {
        for (size_t i = 0; i < canvas.childCount(); ++i)
            if (&canvas.child(i) == &o) return i;
        ADD_FAILURE() << o.path() << " is not on the canvas";
        return size_t(0);
    };
    GameObject* fade = engine.find("FadeImage");
    ASSERT_TRUE(fade);
    EXPECT_GT(place(*fade), place(*g.gamePlay));
    for (const Handle<GameObject>& panel :
         {g.levelcomplete_panel, g.levelfailed_panel, g.levelpause_panel, g.rateUsPanel, g.loading_bar})
        EXPECT_LT(place(*fade), place(*panel)) << panel->path();
}

// The open bay's marker arrow slides down and jumps back up again, and even at the bottom its tip stays
// above the roof of the bus standing in the bay.
TEST_F(GameplaySceneTest, TheOpenBaysArrowBobsClearOfTheBusRoof) {
    store->writeInt(game::PrefKeys::LevelLoad, 1);
    ASSERT_TRUE(load().ok());
    frames(1);
    game::G_manager::Instance()->SkipObjectives();
    GameObject* bay = engine.findWithTag("ParkingObj");
    ASSERT_TRUE(bay);
    GameObject* marker = bay->findChild("Marker");
    GameObject* arrow = marker ? marker->findChild("Arrow") : nullptr;
    GameObject* head = arrow ? arrow->findChild("Head") : nullptr;
    GameObject* roof = game::G_manager::car()->findChild("Look")->findChild("Roof");
    ASSERT_TRUE(head && roof);
    const float roofTop = roof->transform().position().y + roof->transform().localScale().y / 2;
    float lowest = 1e9f, highest = -1e9f, lowestTip = 1e9f;
    bool cameBackUp = false;
    for (int step = 0; step < 150; ++step) {
        frames(1, 0.02f);  // one physics step each
        float y = marker->transform().position().y;
        cameBackUp = cameBackUp || (lowest < 1.25f && y > 2.1f);
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        lowestTip = std::min(lowestTip, head->transform().position().y - head->transform().localScale().y / 2);
    }
    EXPECT_LE(highest, 2.2f);
    EXPECT_LT(lowest, 1.21f);
    EXPECT_TRUE(cameBackUp);
    EXPECT_GT(lowestTip, roofTop + 0.1f);
}

// The walkable surface baked with the content is the one the scene has: loaded first, it gives every
// tile of the scene's first frame, and none is built.
TEST_F(GameplaySceneTest, TheBakedSurfaceGivesEveryTileOfTheFirstFrame) {
    NavSystem& nav = *engine.system<NavSystem>();
    ASSERT_TRUE(nav.tileCache().load((kContent / "nav" / "gameplay.navtiles").string()));
    const size_t baked = nav.tileCache().size();
    store->writeInt(game::PrefKeys::LevelLoad, 3);
    ASSERT_TRUE(load().ok());
    frames(1);
    EXPECT_GT(nav.tileCount(), 0);
    EXPECT_EQ(nav.tileCache().size(), baked) << "tiles were built as the scene started: run regenerate_content";
    const glm::vec3 depotGate{405.25f, 0.0f, 98.0f}, terminal{640.0f, 0.0f, 120.0f};
    EXPECT_EQ(nav.findPath(depotGate, terminal).status, NavPathStatus::Complete);
}

// Every walk of the city, followed all the way round, keeps to the pavements and the parks: never inside
// anything solid that stands on the ground, never on a carriageway, never beyond the city's walls.
TEST_F(GameplaySceneTest, WalkersKeepToThePavementsAndTheParks) {
    store->writeInt(game::PrefKeys::LevelLoad, 1);
    ASSERT_TRUE(load().ok());
    frames(1);
    GameObject* city = engine.find("City");
    ASSERT_TRUE(city);
    auto inside = [](const GameObject& o, glm::vec3 center, glm::vec3 size, glm::vec3 point, bool flat) {
        glm::vec3 local = o.transform().inverseTransformPoint(point) - center;
        return std::fabs(local.x) < size.x / 2 && std::fabs(local.z) < size.z / 2 && (flat || std::fabs(local.y) < size.y / 2);
    };
    std::vector<const BoxCollider*> solids;
    for (const BoxCollider* box : city->getComponentsInChildren<BoxCollider>()) {
        const Transform& t = box->gameObject().transform();
        float bottom = t.transformPoint(box->center - glm::vec3(0, box->size.y / 2, 0)).y;
        float top = t.transformPoint(box->center + glm::vec3(0, box->size.y / 2, 0)).y;
        if (!box->isTrigger && bottom < 1.0f && top > 1.5f) solids.push_back(box);
    }
    const std::vector<NavSurface*> roads = city->getComponentsInChildren<NavSurface>();
    ASSERT_GT(solids.size(), 100u);
    ASSERT_GT(roads.size(), 50u);
    int walks = 0;
    for (const auto& root : engine.roots())
        for (const game::Move* walker : root->getComponentsInChildren<game::Move>()) {
            const game::Move_Path* rail = walker->rail.get();
            ASSERT_TRUE(rail) << walker->gameObject().path();
            ++walks;
            for (int seg = 0; seg + 1 < int(rail->nodes.size()); ++seg)
                for (float r = 0.0f; r <= 1.0f; r += 0.05f) {
                    const glm::vec3 at = rail->SmoothPosition(seg, r);
                    const glm::vec3 chest = at + glm::vec3(0.0f, 1.0f, 0.0f);
                    const std::string where = walker->gameObject().path() + " segment " + std::to_string(seg);
                    for (const BoxCollider* box : solids)
                        ASSERT_FALSE(inside(box->gameObject(), box->center, box->size, chest, false))
                            << where << " walks through " << box->gameObject().path();
                    for (const NavSurface* road : roads)
                        ASSERT_FALSE(inside(road->gameObject(), road->center, road->size, at, true))
                            << where << " walks on the carriageway of " << road->gameObject().path();
                    EXPECT_TRUE(at.x > -60.0f && at.x < 820.0f && at.z > -60.0f && at.z < 540.0f) << where;
                }
        }
    EXPECT_GE(walks, 6);
}

TEST(CommittedContent, PassesTheContentCheck) {
    registerGameTypes();
    std::ostringstream out;
    EXPECT_EQ(runContentCheck(kContent.string(), out), 0) << out.str();
}

}  // namespace
}  // namespace kerb::test
