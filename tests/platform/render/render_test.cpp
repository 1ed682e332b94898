/*
 * Drives an Animator through its parameters and through engine frames, and checks how render
 * components are registered and looked up. The Animation fixture declares one parameter of each
 * kind, and a setter takes effect only on a name declared with its own kind. Playback time moves
 * as frames(count, seconds) runs the engine, so tests step frames first and read normalizedTime
 * afterwards. The registration test fills a TypeRegistry of its own and needs no engine.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_components.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

class Animation : public EngineTest {
protected:
    // The body runs after the member initialisers, so `animator` already exists here although it
    // is declared further down.
    Animation() {
        animator.boolParameters = {"Grounded"};
        animator.floatParameters = {"MoveSpeed"};
        animator.intParameters = {"state"};
        animator.triggerParameters = {"open"};
    }
    // Must stay above `animator`, whose initialiser adds the component to this object.
    GameObject& figure = engine.createObject("passenger");
    Animator& animator = figure.addComponent<Animator>();
};

TEST_F(Animation, DeclaredParametersKeepTheirValues) {
    EXPECT_FALSE(animator.getBool("Grounded")) << "unset parameters read 0";
    animator.setBool("Grounded", true);
    animator.setFloat("MoveSpeed", 1.5f);
    // Too large for a float to hold exactly, since neighbouring floats are 128 apart at this size.
    // Storage that went through float would lose the final 1.
    animator.setInteger("state", 2000000001);
    animator.setTrigger("open");
    EXPECT_TRUE(animator.getBool("Grounded"));
    EXPECT_EQ(animator.getFloat("MoveSpeed"), 1.5f);
    EXPECT_EQ(animator.getInteger("state"), 2000000001);
    EXPECT_TRUE(animator.getTrigger("open"));
    animator.resetTrigger("open");
    EXPECT_FALSE(animator.getTrigger("open"));
    EXPECT_TRUE(animator.hasParameter("MoveSpeed", Animator::ParameterKind::Float));
    EXPECT_FALSE(animator.hasParameter("MoveSpeed", Animator::ParameterKind::Bool));
    EXPECT_FALSE(animator.hasParameter("speed"));
}

TEST_F(Animation, AMissingParameterIsLoggedOnceAndIgnored) {
    // Six failed writes over three frames lead to two log lines, one per name.
    for (int frame = 0; frame < 3; ++frame) {
        animator.setFloat("speed", 0.0f);
        animator.setFloat("Grounded", 1.0f);  // declared, but as a bool
    }
    // The float write of 1 was not converted into a bool; the parameter kept its unset value.
    EXPECT_FALSE(animator.getBool("Grounded"));
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{
                                "Animator on /passenger has no float parameter \"speed\"",
                                "Animator on /passenger has no float parameter \"Grounded\"",
                            }));
}

TEST_F(Animation, NormalizedTimeRunsWhileEnabledInScaledTime) {
    GameObject& barrier = engine.createObject("barrier");
    Animator& once = barrier.addComponent<Animator>();
    once.clipLength = 2.0f;
    animator.loop = true;
    once.setEnabled(false);
    frames(5, 0.1f);
    EXPECT_EQ(once.normalizedTime(), 0.0f) << "a disabled animator holds";
    // Five frames of 0.1 are half a second and give 0.5, so a clip lasts one second unless
    // clipLength says otherwise.
    EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-5f);

    once.setEnabled(true);  // the barrier's trigger enables it
    frames(10, 0.1f);
    // One second into a clip of two. The disabled frames before it do not count.
    EXPECT_NEAR(once.normalizedTime(), 0.5f, 1e-5f);
    // 1.5 seconds in total on a one-second clip, of which the fraction remains.
    EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-5f) << "a looping clip wraps";
    // Brings `once` to three seconds, past the end of its two-second clip.
    frames(20, 0.1f);
    EXPECT_EQ(once.normalizedTime(), 1.0f) << "a clip that does not loop holds its end";
    // Disabling keeps the position; it is the enabling that resets it to 0.
    once.setEnabled(false);
    EXPECT_EQ(once.normalizedTime(), 1.0f);
    once.setEnabled(true);
    EXPECT_EQ(once.normalizedTime(), 0.0f) << "enabling again plays from the start";

    // Frames still run below, but scaled time stands still, and playback with it.
    engine.clock().setTimeScale(0.0f);
    float held = animator.normalizedTime();
    frames(5, 0.1f);
    EXPECT_EQ(animator.normalizedTime(), held);
}

TEST(RenderRegistration, NamesTheRenderComponentsAndTheirFields) {
    TypeRegistry registry;
    registerRenderComponents(registry);
    // Fatal when a type is missing, because the lookups below dereference the result of find.
    for (const char* name : {"MeshRenderer", "SkinnedMeshRenderer", "Camera", "Light", "Animator"})
        ASSERT_NE(registry.find(name), nullptr) << name;
    for (const char* renderer : {"MeshRenderer", "SkinnedMeshRenderer"}) {
        const ComponentType& t = *registry.find(renderer);
        EXPECT_EQ(t.field("mesh")->refType, "mesh") << renderer;
        EXPECT_EQ(t.field("material")->refType, "material") << renderer;
        EXPECT_EQ(t.field("emission")->kind, FieldKind::Color) << renderer;
    }
    EXPECT_TRUE(registry.find("Animator")->field("floatParameters")->isList);
}

TEST_F(Animation, AFiguresSkinnedMeshIsARendererButNotAMeshRenderer) {
    GameObject& body = engine.createObject("body", &figure);
    auto& skin = body.addComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(figure.getComponentInChildren<SkinnedMeshRenderer>(), &skin);
    // A lookup by base class also matches derived components, so code can ask for Renderer without
    // knowing which kind a figure uses.
    EXPECT_EQ(figure.getComponentInChildren<Renderer>(), &skin);
    EXPECT_EQ(figure.getComponentInChildren<MeshRenderer>(), nullptr);
}

}  // namespace
}  // namespace kerb::test
