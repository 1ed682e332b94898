#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/vehicle/tail_swing.h"

namespace kerb::game {
namespace {

// The city bus's outline: axles 3.3 m ahead of and 2.6 m behind its middle, wheels' outer sides 1.2 m out,
// body 2.55 m wide with its rear 6 m behind the middle.
TailSwing::Outline bus() {
    TailSwing::Outline o;
    o.frontAxle = 3.3f;
    o.rearAxle = -2.6f;
    o.halfTrack = 1.2f;
    o.halfWidth = 1.275f;
    o.rearEnd = -6.0f;
    return o;
}

float turnRadius(const TailSwing::Outline& o, float steer) {
    return (o.frontAxle - o.rearAxle) / std::tan(glm::radians(steer));
}

// Every point of the bus keeps its distance from the turn's centre, the rear axle's middle runs on the
// arc the steering angle makes, and straight ahead the bus simply goes forward.
TEST(TailSwingGeometry, PointsTurnRoundTheCentreLevelWithTheRearAxle) {
    const TailSwing::Outline o = bus();
    for (float steer : {-35.0f, -12.0f, 8.0f, 30.0f}) {
        const glm::vec3 centre{turnRadius(o, steer), 0.0f, o.rearAxle};
        for (glm::vec3 p : {glm::vec3(0, 0, o.rearAxle), glm::vec3(-o.halfWidth, 0, o.rearEnd), glm::vec3(1.0f, 0, 5.0f)})
            for (float along : {0.0f, 2.0f, 9.0f}) {
                glm::vec3 q = TailSwing::swept(o, steer, p, along);
                EXPECT_NEAR(glm::distance(q, centre), glm::distance(p, centre), 1e-3f) << steer << " " << along;
            }
        // The rear axle's middle covers `along` metres of arc.
        glm::vec3 axle = TailSwing::swept(o, steer, {0, 0, o.rearAxle}, 5.0f);
        float chord = glm::distance(axle, glm::vec3(0, 0, o.rearAxle));
        float r = std::fabs(centre.x);
        EXPECT_NEAR(chord, 2.0f * r * std::sin(5.0f / (2.0f * r)), 1e-3f);
        // And it turns the way the wheels steer.
        EXPECT_GT(axle.x * steer, 0.0f);
    }
    EXPECT_EQ(TailSwing::swept(o, 0.0f, {1, 0, -6}, 4.0f), glm::vec3(1, 0, -2));
}

// In a tight turn the rear overhang swings out the other way from the turn, beyond the body's side,
// while the inner rear wheel cuts inside: the band runs from one to the other.
TEST(TailSwingGeometry, TheOverhangSwingsOutAndTheInnerWheelCutsIn) {
    const TailSwing::Outline o = bus();
    for (float side : {1.0f, -1.0f}) {
        const auto [inner, outer] = TailSwing::edges(o, side * 35.0f, 14.0f, 14);
        ASSERT_EQ(inner.size(), 15u);
        ASSERT_EQ(outer.size(), 15u);
        EXPECT_FLOAT_EQ(outer.front().x, -side * o.halfWidth);
        EXPECT_FLOAT_EQ(outer.front().z, o.rearEnd);
        EXPECT_FLOAT_EQ(inner.front().x, side * o.halfTrack);
        float widest = 0.0f;  // how far the corner gets beyond the body's side, away from the turn
        for (const glm::vec3& p : outer) widest = std::max(widest, -side * p.x - o.halfWidth);
        EXPECT_GT(widest, 0.2f) << "the tail should swing out";
        EXPECT_GT(side * inner.back().x, side * inner.front().x + 2.0f) << "the inner wheel should cut in";
    }
    // A gentle turn sweeps its length; a hairpin shows only its first part.
    const auto gentle = TailSwing::edges(o, 5.0f, 14.0f, 7);
    EXPECT_NEAR(glm::distance(gentle[0].front(), gentle[0].back()), 14.0f, 0.3f);
    const auto hairpin = TailSwing::edges(o, 45.0f, 100.0f, 7);
    EXPECT_LT(glm::distance(hairpin[0].front(), hairpin[0].back()), 2.0f * turnRadius(o, 45.0f));
}

// The edges, worked out with one angle for both at each step, are the points swept one by one, to the
// bit, written into kept storage as into new; so are those of a wider outline on the same axles worked
// out in the same pass.
TEST(TailSwingGeometry, EdgesAreThePointsSweptOneByOne) {
    const TailSwing::Outline o = bus();
    TailSwing::Outline wide = o;
    wide.halfTrack -= 1.5f, wide.halfWidth += 1.5f, wide.rearEnd -= 1.5f;
    const std::array<TailSwing::Outline, 2> both{o, wide};
    std::array<std::vector<glm::vec3>, 2> kept{std::vector<glm::vec3>(40, glm::vec3(9.0f)), {}};
    std::array<std::array<std::vector<glm::vec3>, 2>, 2> keptBoth{kept, {}};
    for (float steer : {-41.0f, -6.0f, -0.002f, 0.0f, 3.5f, 27.0f}) {
        const auto edges = TailSwing::edges(o, steer, 14.0f, 14);
        TailSwing::edgesInto(o, steer, 14.0f, 14, kept);
        EXPECT_EQ(kept, edges) << steer;
        TailSwing::edgesInto(both, steer, 14.0f, 14, keptBoth);
        EXPECT_EQ(keptBoth[0], edges) << steer;
        EXPECT_EQ(keptBoth[1], TailSwing::edges(wide, steer, 14.0f, 14)) << steer;
        const float side = steer >= 0.0f ? 1.0f : -1.0f;
        const float radius = std::fabs((o.frontAxle - o.rearAxle) / std::tan(std::max(std::fabs(steer), 0.01f) * 3.14159265f / 180.0f));
        const float length = std::min(14.0f, 100.0f * 3.14159265f / 180.0f * radius);
        for (int i = 0; i <= 14; ++i) {
            const float along = length * float(i) / 14.0f;
            EXPECT_EQ(edges[0][size_t(i)], TailSwing::swept(o, steer, {side * o.halfTrack, 0, o.rearAxle}, along)) << steer << " " << i;
            EXPECT_EQ(edges[1][size_t(i)], TailSwing::swept(o, steer, {-side * o.halfWidth, 0, o.rearEnd}, along)) << steer << " " << i;
        }
    }
}

}  // namespace
}  // namespace kerb::game
