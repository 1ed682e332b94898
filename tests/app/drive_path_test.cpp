/*
 * Checks the geometry of DrivePath, a line through points that is addressed by the distance along
 * it. The cases cover places and directions, projection back onto the line, and bends, each also
 * beyond the ends of the points. Expected values come from shapes simple enough to work out by
 * hand, except for the bends along a winding way, which are held against the single-place query.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/drive_path.h"

namespace kerb::app {
namespace {

// Height is left out: only x and z are compared, to a millimetre.
void expectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(DrivePathTest, MeasuresAlongThePointsAndGoesOnStraightBeyondBothEnds) {
    // With the third point dropped, two segments of 10 m remain, hence the length of 20. At s =
    // 10, the corner itself, the direction is already that of the second segment; s = 26 lies 6 m
    // past the end, at z = 16.
    DrivePath path({{0, 0, 0}, {10, 0, 0}, {10, 0, 0.01f}, {10, 0, 10}});
    EXPECT_EQ(path.points().size(), 3u) << "a point a centimetre from the last is dropped";
    EXPECT_FLOAT_EQ(path.length(), 20.0f);
    const struct {
        float s;
        glm::vec3 point, direction;
    } cases[] = {
        {-5.0f, {-5, 0, 0}, {1, 0, 0}},  {5.0f, {5, 0, 0}, {1, 0, 0}},   {10.0f, {10, 0, 0}, {0, 0, 1}},
        {15.0f, {10, 0, 5}, {0, 0, 1}},  {26.0f, {10, 0, 16}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        expectNear(path.pointAt(c.s), c.point);
        expectNear(path.directionAt(c.s), c.direction);
    }
}

// The arguments after the point are the last place, then how far to look behind and ahead of it.
TEST(DrivePathTest, ProjectsOnlyWithinTheWindowAroundTheLastPlace) {
    // A hairpin: the way back passes 4 m from the way out.
    DrivePath path({{0, 0, 0}, {50, 0, 0}, {50, 0, 4}, {0, 0, 4}});
    glm::vec3 nearStart{10, 0, 1.5f};
    EXPECT_NEAR(path.project(nearStart, 0.0f, 0.0f, 200.0f), 10.0f, 1e-3f);
    // The point is 3 m from the way out and 1 m from the way back, but the window spans only 4 to
    // 18.
    EXPECT_NEAR(path.project({10, 0, 3}, 8.0f, 4.0f, 10.0f), 10.0f, 1e-3f) << "not the way back, outside the window";
    // Now the window spans 80 to 100. The way back starts at 54 and reaches x = 10 after 40 m
    // more, at 94.
    EXPECT_NEAR(path.project({10, 0, 3}, 90.0f, 10.0f, 10.0f), 94.0f, 1e-3f);
    EXPECT_NEAR(path.offsetAt(nearStart, 10.0f), 1.5f, 1e-3f);
    EXPECT_NEAR(path.project({-3, 0, 1}, 0.0f, 5.0f, 5.0f), -3.0f, 1e-3f) << "into the extension before the start";
}

TEST(DrivePathTest, BendsAsMuchAsTheCircleItFollows) {
    std::vector<glm::vec3> arc;
    for (int i = 0; i <= 90; i += 5) {
        float a = float(i) * 3.14159265f / 180.0f;
        arc.push_back({20.0f * std::sin(a), 0, 20.0f - 20.0f * std::cos(a)});
    }
    DrivePath circle(arc);
    // The 5 degree steps give chords of about 1.75 m, so the bend only approximates 1/20; the
    // tolerance is a tenth of it.
    EXPECT_NEAR(circle.curvatureAt(15.0f, 3.0f), 1.0f / 20.0f, 0.005f);
    DrivePath straight({{0, 0, 0}, {0, 0, 50}});
    EXPECT_NEAR(straight.curvatureAt(20.0f, 3.0f), 0.0f, 1e-4f);
}

TEST(DrivePathTest, BendsAlongTheWayAreTheBendsAtEachPlace) {
    // Segments of many lengths, some shorter than the chord, and places before the start and past the end.
    std::vector<glm::vec3> points;
    glm::vec3 at{0, 0, 0};
    for (int i = 0; i < 40; ++i) {
        // A slow turn with a wobble on top, so the bends change in size along the way.
        const float heading = 0.3f * std::sin(float(i) * 0.7f) + 0.05f * float(i);
        at += glm::vec3(std::sin(heading), 0, std::cos(heading)) * (0.4f + float(i % 7));
        points.push_back(at);
    }
    const struct {
        std::vector<glm::vec3> points;
        // The winding path is about 130.6 m long, so starting at 130 all places but the first lie
        // past its end. Paths of one point and of none must still yield 31 bends.
        float from;
    } cases[] = {{points, -9.0f}, {points, 37.5f}, {points, 130.0f}, {{{0, 0, 0}}, 0.0f}, {{}, 0.0f}};
    for (const auto& c : cases) {
        DrivePath path(c.points);
        std::vector<float> bends{7.0f};  // whatever it held is replaced
        path.curvaturesAlong(c.from, 2.0f, 31, 3.0f, bends);
        ASSERT_EQ(bends.size(), 31u);
        for (size_t i = 0; i < bends.size(); ++i)
            EXPECT_EQ(bends[i], path.curvatureAt(c.from + 2.0f * float(i), 3.0f)) << c.from << " + " << i;
        // Walked bend by bend, the walk ends where the reader says it has seen enough, with the same bends.
        for (int stopAfter : {0, 4, 30}) {
            std::vector<float> seen;
            path.forEachCurvatureAlong(c.from, 2.0f, 31, 3.0f, [&](int i, float bend) {
                EXPECT_EQ(i, int(seen.size()));
                seen.push_back(bend);
                // Returning false ends the walk after the current bend, which is why `stopAfter` 0
                // still sees one and 30 sees all 31.
                return i < stopAfter;
            });
            ASSERT_EQ(seen.size(), size_t(stopAfter + 1)) << c.from;
            for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], bends[i]) << c.from << " + " << i;
        }
    }
}

}  // namespace
}  // namespace kerb::app
