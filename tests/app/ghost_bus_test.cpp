#include "game/vehicle/ghost_bus.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <sstream>

#include "app/best_runs.h"
#include "app/headless_level_run.h"
#include "app/level_recorder.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game_session.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/preference_store.h"

namespace kerb::app {
namespace {

std::string resultLine(Game& game, const std::function<void()>& everyFrame = {}) {
    std::ostringstream out, errors;
    HeadlessLevelRun run(game, {1, 0, true, 0.0});
    std::optional<HeadlessLevelRun::Result> r = run.run(out, errors, everyFrame);
    EXPECT_TRUE(r) << errors.str();
    return r ? r->json() : "";
}

// Level 1's best run drives as a ghost in the next start of the level: a see-through copy of the bus
// with no body, on the recorded track in step with the level's clock. It meets nothing, so the
// autopilot's run beside it ends exactly as the recorded one did; with "Ghosts" 0 there is none.
TEST(GhostBusTest, TheBestRunDrivesBesideTheNextStartWithoutTouchingIt) {
    std::string first;
    std::optional<Replay> best;
    {
        test::GameSession recorded;
        first = resultLine(*recorded.game);
        best = recorded.game->recorder().finished();
    }
    ASSERT_TRUE(best);
    ASSERT_GT(best->track.size(), 100u) << "a pose every tenth of a second of a minute's run";

    {
        test::GameSession again;
        BestRuns::offer(again.game->store(), *best);
        Engine& engine = again.game->engine();
        int checked = 0;
        double furthest = 0.0;
        std::string second = resultLine(*again.game, [&] {
            GameObject* ghost = engine.find("Ghost");
            if (!ghost) return;
            const auto* g = ghost->getComponent<game::GhostBus>();
            ASSERT_NE(g, nullptr);
            if (checked++ == 0) {
                EXPECT_TRUE(ghost->getComponentsInChildren<Collider>().empty());
                EXPECT_TRUE(ghost->getComponentsInChildren<Rigidbody>().empty());
                std::vector<MeshRenderer*> looks = ghost->getComponentsInChildren<MeshRenderer>();
                EXPECT_GT(looks.size(), 5u);
                for (const MeshRenderer* r : looks) EXPECT_LT(r->color.a, 0.5f) << r->gameObject().path();
            }
            // A frame behind at most: it moved at this frame's start, the clock has gone on since.
            game::GhostBus::Pose shown{ghost->transform().position(), ghost->transform().yaw()};
            game::GhostBus::Pose due = game::GhostBus::at(best->track, again.game->recorder().levelSeconds());
            EXPECT_LT(glm::distance(shown.position, due.position), 0.5f)
                << "at " << again.game->recorder().levelSeconds() << " s";
            furthest = std::max(furthest, double(glm::distance(shown.position, best->track.front().position)));
        });
        EXPECT_GT(checked, 1000);
        EXPECT_GT(furthest, 100.0) << "the ghost drove off along the level";
        EXPECT_EQ(second, first);
        EXPECT_EQ(engine.errorCount(), 0);
    }

    // Recorded by an older build of the game: still shown, as a ghost is only looked at.
    best->simulation ^= 1;
    {
        test::GameSession older;
        older.game->store().writeRecord(BestRuns::key(1), best->encode());
        bool seen = false;
        resultLine(*older.game, [&] { seen = seen || older.game->engine().find("Ghost"); });
        EXPECT_TRUE(seen);
    }

    test::GameSession off;
    BestRuns::offer(off.game->store(), *best);
    off.game->store().writeInt(game::PrefKeys::Ghosts, 0);
    bool seen = false;
    resultLine(*off.game, [&] { seen = seen || off.game->engine().find("Ghost"); });
    EXPECT_FALSE(seen);
}

}  // namespace
}  // namespace kerb::app
