/*
 * Gives physics tests an engine that runs a PhysicsWorld, helpers that put ready-made objects into
 * it, and a component that records trigger callbacks as text. A test creates its objects through
 * the helpers, calls steps() to advance the simulation, then asks the world, the objects or the
 * recorded notices what happened. The helpers return references, so a test can go on changing what
 * they made.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/frame_clock.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "support/engine_fixture.h"

namespace kerb::test {

// Whether some log line holds `part`.
inline bool logMentions(std::string_view part) {
    for (const std::string& line : Log::lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Every trigger notice its object receives, as "enter Other@step".
class NoticeLog : public Behaviour<NoticeLog> {
public:
    static constexpr const char* kType = "NoticeLog";
    std::vector<std::string> notices;
    int count(const std::string& prefix) const {
        int n = 0;
        // Searching backwards from position 0 can match only at the very start, so "enter Crate"
        // counts "enter Crate@12", but also "enter CrateB@12".
        for (const std::string& s : notices) n += s.rfind(prefix, 0) == 0;
        return n;
    }
    void onTriggerEnter(Component& other) override { note("enter", other); }
    void onTriggerStay(Component& other) override { note("stay", other); }
    void onTriggerExit(Component& other) override { note("leave", other); }

private:
    void note(const char* kind, Component& other) {
        long step = engine().system<PhysicsWorld>()->stepCount();
        notices.push_back(std::string(kind) + " " + other.gameObject().name() + "@" + std::to_string(step));
    }
};

// An engine with a physics world; frames of one fixed step each.
class PhysicsTest : public EngineTest {
protected:
    // The engine comes from the base class and so exists before this runs; it takes ownership of
    // the world, and the member is only a reference to it.
    PhysicsTest() : world(engine.addSystem(std::make_unique<PhysicsWorld>(engine))) {}

    void steps(int n) { frames(n, FrameClock::kFixedStep); }

    // A static box whose top face is at y = 0.
    GameObject& ground(float size = 200.0f) {
        GameObject& g = engine.createObject("Ground");
        // The box is 1 high, so a centre at -0.5 puts its top at 0.
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().size = {size, 1.0f, size};
        return g;
    }

    GameObject& box(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger = false) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(position);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }

    Rigidbody& ball(const std::string& name, glm::vec3 position, float radius = 0.5f, float mass = 1.0f) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(position);
        auto& rb = o.addComponent<Rigidbody>();
        rb.mass = mass;
        o.addComponent<SphereCollider>().radius = radius;
        return rb;
    }

    PhysicsWorld& world;
};

}  // namespace kerb::test
