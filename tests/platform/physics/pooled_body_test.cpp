#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace kerb::test {
namespace {

std::string pose(const Transform& t) {
    const glm::vec3 p = t.position();
    const glm::quat r = t.rotation();
    char text[160];
    std::snprintf(text, sizeof text, "%.9g %.9g %.9g / %.9g %.9g %.9g %.9g", double(p.x), double(p.y), double(p.z),
                  double(r.w), double(r.x), double(r.y), double(r.z));
    return text;
}

// A crate copied from a template lands on the ground, is shaken, pushed onto another layer and driven into
// a trigger volume, and is destroyed there. Its next copy gets the same Bullet body back and must be a new
// body all the same: the same fall to the last bit, no velocity, pose, layer or trigger overlap left over.
TEST_F(PhysicsTest, ABodyReusedByTheNextCopyStartsAsAFreshOne) {
    LayerMatrix layers;
    layers.setMeets(5, 0, false);
    world.setLayerMatrix(layers);
    ground();
    GameObject& volume = engine.createObject("Volume");
    volume.transform().setPosition({6.0f, 1.0f, 0.0f});
    BoxCollider& box = volume.addComponent<BoxCollider>();
    box.size = {2.0f, 2.0f, 2.0f};
    box.isTrigger = true;
    NoticeLog& heard = volume.addComponent<NoticeLog>();

    GameObject& crate = engine.createTemplate("Crate");
    crate.setLayer(2);
    crate.addComponent<Rigidbody>().mass = 20.0f;
    crate.addComponent<BoxCollider>().size = {1.0f, 1.0f, 1.0f};
    crate.addComponent<NoticeLog>();

    std::vector<std::string> falls[2];
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life == 0 ? "fresh" : "reused");
        GameObject& c = engine.instantiate(crate, {0.0f, 3.0f, 0.0f}, Transform::fromEuler({10.0f, 20.0f, 5.0f}));
        Rigidbody& body = *c.getComponent<Rigidbody>();
        EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
        for (int i = 0; i < 60; ++i) {
            steps(1);
            falls[life].push_back(pose(c.transform()));
        }
        EXPECT_EQ(world.spareBodyCount(), 0u);
        EXPECT_TRUE(heard.notices.empty()) << "nothing of the last life";
        EXPECT_TRUE(c.getComponent<NoticeLog>()->notices.empty());

        // Into the volume on a layer that meets it: one enter, on both sides.
        body.useGravity = false;
        body.transform().setPosition({6.0f, 1.0f, 0.0f});
        body.setVelocity({0.0f, 0.0f, 0.0f});
        steps(2);
        EXPECT_EQ(heard.count("enter Crate"), 1);
        EXPECT_EQ(c.getComponent<NoticeLog>()->count("enter Volume"), 1);

        // What the last life leaves behind: speed, spin, a push, another layer and mass, a freeze.
        body.setVelocity({30.0f, 4.0f, -2.0f});
        body.setAngularVelocity({5.0f, 1.0f, 0.0f});
        body.addForce({0.0f, 500.0f, 0.0f});
        body.mass = 3.0f;
        body.constraints = Rigidbody::FreezeRotationX;
        c.setLayer(5);
        engine.destroy(c);
        steps(1);
        EXPECT_EQ(heard.count("leave Crate"), 1) << "the destroyed crate leaves once, before it is gone";
        EXPECT_EQ(world.spareBodyCount(), 1u);
        heard.notices.clear();
    }
    EXPECT_EQ(engine.copyPool().reuses(), 1);
    EXPECT_EQ(falls[1], falls[0]);
    steps(5);
    EXPECT_TRUE(heard.notices.empty()) << "no leave for an old life";
}

}  // namespace
}  // namespace kerb::test
