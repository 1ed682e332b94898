/*
 * Checks how the radar turns world positions into dots on a panel and how its shared registry
 * follows the life of the marked objects. A MakeRadarObject, or a direct call to
 * RegisterRadarObjects, adds an entry holding an owner and a dot; in each frame the radar places
 * the dots around its centre by their distance and bearing from the level controller's car. The
 * registry is static, so tests read entries by index and depend on the order of registration.
 */
#include <gtest/gtest.h>

#include "game/level/g_manager.h"
#include "game/radar/make_radar_object.h"
#include "game/radar/map_radar.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "support/engine_fixture.h"

namespace kerb::game {
namespace {

// A radar panel at (100, 50) in interface units, a dot template and the bus at (10, 0, 20).
class RadarTest : public test::EngineTest {
protected:
    RadarTest() {
        radar.transform().setPosition({100.0f, 50.0f, 0.0f});
        radar.addComponent<MApRadar>();
        dot.addComponent<Image>();
        bus.transform().setPosition({10.0f, 0.0f, 20.0f});
        // The radar takes its centre of reference from this shared handle, which one test below
        // later points at another object.
        G_manager::car() = bus;
    }

    GameObject& marked(const char* name, glm::vec3 offsetFromBus) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(bus.transform().position() + offsetFromBus);
        // The template's Image is what gets registered; the drawn dot is a separate object, found
        // through the entry's Icon.
        o.addComponent<MakeRadarObject>().image = dot.getComponent<Image>();
        return o;
    }

    // Where the dot of registry entry i sits, from the radar's centre.
    glm::vec3 drawnAt(size_t i) const {
        return MApRadar::radarobjects().at(i).Icon->transform().position() - radar.transform().position();
    }

    // Created by member initializers, so the three objects already exist when the constructor body
    // adds components to them.
    GameObject& radar = engine.createObject("Radar");
    GameObject& dot = engine.createObject("Dot");
    GameObject& bus = engine.createObject("Bus");
};

TEST_F(RadarTest, DotsSitByDistanceAndBearingWithTheHeadingUp) {
    struct Case {
        const char* what;
        float yaw;
        glm::vec3 offset;
        glm::vec3 expected;
    };
    // Offsets are in world axes and expected positions in panel axes. With a yaw of 90 the bus
    // faces +X, so an object at +X is straight ahead and its dot goes up. Height counts towards
    // distance but not bearing: 3 above and 4 ahead is 5 away, drawn at (0, 5).
    const Case cases[] = {
        {"ahead", 0.0f, {0, 0, 10}, {0, 10, 0}},
        {"to the right", 0.0f, {10, 0, 0}, {10, 0, 0}},
        {"behind", 0.0f, {0, 0, -10}, {0, -10, 0}},
        {"to the right after turning right", 90.0f, {10, 0, 0}, {0, 10, 0}},
        {"ahead after turning right", 90.0f, {0, 0, 10}, {-10, 0, 0}},
        {"3 above and 4 ahead", 0.0f, {0, 3, 4}, {0, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus.transform().setRotation(Transform::fromEuler({0.0f, c.yaw, 0.0f}));
        GameObject& o = marked(c.what, c.offset);
        frames(1);
        ASSERT_EQ(MApRadar::radarobjects().size(), 1u);
        glm::vec3 at = drawnAt(0);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-3f);
        EXPECT_EQ(MApRadar::radarobjects()[0].Icon->gameObject().parent(), &radar);
        // The next case expects a registry of one entry, so this one's object has to be gone
        // before it starts.
        engine.destroy(o);
        frames(1);
    }
}

// On a panel 180 across with dots 14 across, a dot is held 83 from the centre at the most, in its
// bearing; nearer ones sit where they are.
TEST_F(RadarTest, AFarDotIsHeldAtTheRimPointingTheWay) {
    // The limit is half the panel less half a dot, 90 - 7 = 83, which keeps the whole dot inside
    // the rim.
    radar.addComponent<UiRect>().size = {180.0f, 180.0f, 0.0f};
    dot.addComponent<UiRect>().size = {14.0f, 14.0f, 0.0f};
    struct Case {
        glm::vec3 offset;
        glm::vec3 expected;
    };
    // The diagonal case lies about 424 away and is pulled in to 83 along its bearing, which is 83
    // / 1.4142 = 58.69 on each axis.
    const Case cases[] = {{{0, 0, 50}, {0, 50, 0}}, {{0, 0, 83}, {0, 83, 0}}, {{0, 0, 400}, {0, 83, 0}},
                          {{-300, 0, 0}, {-83, 0, 0}}, {{300, 0, -300}, {58.69f, -58.69f, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.x + c.offset.z);
        GameObject& o = marked("Far", c.offset);
        frames(1);
        glm::vec3 at = drawnAt(0);
        EXPECT_NEAR(at.x, c.expected.x, 0.01f);
        EXPECT_NEAR(at.y, c.expected.y, 0.01f);
        engine.destroy(o);
        frames(1);
    }
}

TEST_F(RadarTest, DestroyingAMarkedObjectRemovesExactlyItsEntriesAndDots) {
    GameObject& a = marked("A", {0, 0, 10});
    GameObject& b = marked("B", {10, 0, 0});
    GameObject& c = marked("C", {-10, 0, 0});
    frames(1);
    // Registered after the first frame, so it comes last: the order is A, B, C, B, which puts B's
    // dots at 1 and 3.
    MApRadar::RegisterRadarObjects(b, *dot.getComponent<Image>());  // a second entry of its own
    frames(1);
    ASSERT_EQ(MApRadar::radarobjects().size(), 4u);
    // Taken before the object is destroyed, because the entries that lead to these dots disappear
    // with it.
    Handle<Image> bDots[] = {MApRadar::radarobjects()[1].Icon, MApRadar::radarobjects()[3].Icon};
    engine.destroy(b);
    frames(1);
    ASSERT_EQ(MApRadar::radarobjects().size(), 2u);
    EXPECT_EQ(MApRadar::radarobjects()[0].Owner.get(), &a);
    EXPECT_EQ(MApRadar::radarobjects()[1].Owner.get(), &c);
    for (const Handle<Image>& d : bDots) EXPECT_FALSE(d) << "its dots are gone";
    EXPECT_EQ(radar.childCount(), 2u);
}

TEST_F(RadarTest, AnEntryWhoseOwnerIsGoneIsDroppedWithItsDot) {
    marked("Kept", {0, 0, 10});
    GameObject& plain = engine.createObject("Plain");  // registered without a MakeRadarObject to unregister it
    MApRadar::RegisterRadarObjects(plain, *dot.getComponent<Image>());
    frames(1);
    ASSERT_EQ(MApRadar::radarobjects().size(), 2u);
    // The direct registration came before the first frame and so precedes the one for Kept, which
    // has to move up to index 0 afterwards.
    Handle<Image> orphan = MApRadar::radarobjects()[0].Icon;
    engine.destroy(plain);
    frames(2);
    ASSERT_EQ(MApRadar::radarobjects().size(), 1u);
    EXPECT_EQ(MApRadar::radarobjects()[0].Owner->name(), "Kept");
    EXPECT_FALSE(orphan);
    EXPECT_NEAR(drawnAt(0).y, 10.0f, 1e-3f);
}

TEST_F(RadarTest, FollowsTheLevelControllersBus) {
    marked("Ahead", {0, 0, 10});
    frames(1);
    GameObject& other = engine.createObject("OtherBus");
    // The marked object is 10 ahead of the first bus and this one stands 10 behind it, so the dot
    // must move out to 20.
    other.transform().setPosition(bus.transform().position() + glm::vec3(0, 0, -10));
    G_manager::car() = other;
    frames(1);
    EXPECT_EQ(radar.getComponent<MApRadar>()->playerPos.get(), &other);
    EXPECT_NEAR(drawnAt(0).y, 20.0f, 1e-3f);
}

}  // namespace
}  // namespace kerb::game
