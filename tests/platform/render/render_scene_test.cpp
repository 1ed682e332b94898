/*
 * Builds small worlds of game objects, gathers them into a RenderScene and checks what comes out:
 * batches of instances, the main and target cameras, and the sun. In the Gathering tests the
 * objects, and any material files, are set up first and scene.gather(engine) is called after them.
 * What is read from the scene belongs to the latest gather, so a test that changes the world
 * gathers again before it looks. The other tests need no gathered scene and ask MaterialLibrary,
 * FigurePose and WorldRenderer's matrices directly.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/figure_pose.h"
#include "platform/render/light.h"
#include "platform/render/material_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/render_scene.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/world_renderer.h"
#include "platform/store/temp_folder.h"
#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

class Gathering : public EngineTest {
protected:
    // The position is local to `parent`, or to the world without one. The renderer comes back so
    // that a test can change its colour or material or, through gameObject(), its transform before
    // gathering.
    MeshRenderer& box(const char* name, glm::vec3 at, GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, parent);
        o.transform().setLocalPosition(at);
        auto& r = o.addComponent<MeshRenderer>();
        r.primitive = "cube";
        return r;
    }
    // Returns the first batch that matches, or nullptr. The surface is not compared, so two
    // batches of one mesh that differ only in surface cannot be told apart here.
    const RenderScene::Batch* batchOf(int mesh, bool mirrored = false, bool transparent = false) const {
        for (const RenderScene::Batch* b : scene.batches())
            if (b->mesh == mesh && b->mirrored == mirrored && b->transparent == transparent) return b;
        return nullptr;
    }
    // Order matters for these three: the folder must exist before the library takes its path, and
    // the library before the scene is built on it. Destruction runs the other way round, so the
    // folder goes last.
    TempFolder content;
    MaterialLibrary materials{content.path().string()};
    RenderScene scene{materials};
};

TEST_F(Gathering, OnlyEnabledRenderersOfActiveObjectsAreDrawn) {
    box("shown", {0, 0, 0});
    box("disabled", {1, 0, 0}).setEnabled(false);
    box("inactive", {2, 0, 0}).gameObject().setActive(false);
    GameObject& parent = engine.createObject("parent");
    box("under an inactive parent", {3, 0, 0}, &parent);
    // The box under this parent is still active itself; only the state of its ancestor keeps it
    // out of the scene.
    parent.setActive(false);
    engine.createObject("no renderer");
    scene.gather(engine);
    ASSERT_EQ(scene.instanceCount(), 1u);
    // Column 3 of a model matrix is the translation. The origin identifies the survivor as
    // "shown", since the other boxes stand at x = 1, 2 and 3.
    EXPECT_EQ(glm::vec3(scene.batches()[0]->instances[0].model[3]), glm::vec3(0, 0, 0));
}

TEST_F(Gathering, InstancesCarryTheirWorldTransformAndShareABatchPerMeshAndSurface) {
    GameObject& bus = engine.createObject("bus");
    bus.transform().setLocalPosition({10, 0, 5});
    bus.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    box("wheel", {0, 0, 2}, &bus).gameObject().transform().setLocalScale({2, 1, 1});
    for (int i = 0; i < 50; ++i) box("house", {float(i) * 4, 0, 20}).color = {0.5f, 0.2f, 0.1f, 1};
    auto& road = box("road", {0, 0, 0});
    road.primitive = "road";
    scene.gather(engine);

    EXPECT_EQ(scene.batches().size(), 2u) << "the cubes in one batch, the road in another";
    const RenderScene::Batch* cubes = batchOf(PrimitiveMeshes::kCube);
    ASSERT_TRUE(cubes);
    // One wheel and 50 houses. The houses have a colour of their own and the wheel a scale, yet
    // neither splits the batch: both travel with the instance.
    EXPECT_EQ(cubes->instances.size(), 51u);
    // Relies on instances keeping the order of creation: the wheel was made before the houses, so
    // it is at 0 and the first house at 1.
    const RenderScene::Instance& wheel = cubes->instances[0];
    // Two units forward of a bus turned to face +X is two units along +X.
    EXPECT_NEAR(wheel.model[3].x, 12.0f, 1e-5f);
    // The 5 is the bus's own z; after the quarter turn the wheel's offset adds nothing along this
    // axis.
    EXPECT_NEAR(wheel.model[3].z, 5.0f, 1e-5f);
    // Column 0 is the wheel's X axis in world space. Its length is the X scale of 2, whatever the
    // rotation.
    EXPECT_NEAR(glm::length(glm::vec3(wheel.model[0])), 2.0f, 1e-5f);
    EXPECT_EQ(cubes->instances[1].color, Color(0.5f, 0.2f, 0.1f, 1));
    ASSERT_TRUE(batchOf(PrimitiveMeshes::find("road")));
    EXPECT_EQ(batchOf(PrimitiveMeshes::find("road"))->surface, Surface::Road);
}

TEST_F(Gathering, MirroredAndSeeThroughInstancesGoInBatchesOfTheirOwn) {
    box("plain", {0, 0, 0});
    // A negative scale on one axis gives the matrix a negative determinant, which reverses the
    // winding of the triangles. Such instances cannot share one face-culling setting with the
    // plain cubes.
    box("mirrored", {1, 0, 0}).gameObject().transform().setLocalScale({-1, 1, 1});
    // An alpha below 1 on the renderer is enough to make the instance see-through; no material is
    // involved.
    box("glass", {2, 0, 0}).color.a = 0.5f;
    scene.gather(engine);
    // Fatal on a mismatch, because back() below would be undefined on an empty list.
    ASSERT_EQ(scene.batches().size(), 3u);
    EXPECT_TRUE(batchOf(PrimitiveMeshes::kCube, true, false));
    EXPECT_TRUE(batchOf(PrimitiveMeshes::kCube, false, true));
    EXPECT_TRUE(scene.batches().back()->transparent) << "see-through batches are drawn last";
}

TEST_F(Gathering, MaterialsColourAndLightTheirInstances) {
    std::filesystem::create_directories(content.path() / "materials");
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // gather reads it.
    std::ofstream(content.path() / "materials" / "brake_lamp.json")
        << R"({"color": [1, 0.2, 0.2, 1], "emission": [0.9, 0.1, 0.1], "gloss": 0.5})";
    std::ofstream(content.path() / "materials" / "broken.json") << R"({"colour": [1, 0, 0]})";
    auto& lamp = box("lamp", {0, 0, 0});
    lamp.material.name = "brake_lamp.json";
    lamp.color = {0.5f, 1, 1, 1};
    lamp.emission = {0.1f, 0, 0, 1};
    box("tower", {1, 0, 0}).material.name = "office_windows";
    box("odd", {2, 0, 0}).material.name = "broken.json";
    box("odd too", {3, 0, 0}).material.name = "broken.json";
    scene.gather(engine);

    const RenderScene::Instance* glowing = nullptr;
    // The lamp is recognised by its place, being the one box at x = 0, so the search does not
    // depend on which batch it landed in.
    for (const RenderScene::Batch* b : scene.batches())
        for (const RenderScene::Instance& i : b->instances)
            if (i.model[3].x == 0.0f) glowing = &i;
    ASSERT_TRUE(glowing);
    // Material and renderer colours multiply per channel: 1 * 0.5, 0.2 * 1 and 0.2 * 1.
    EXPECT_EQ(glowing->color, Color(0.5f, 0.2f, 0.2f, 1));
    // Emissions add up instead: 0.9 from the material and 0.1 from the renderer.
    EXPECT_NEAR(glowing->emission.r, 1.0f, 1e-6f);
    // The alpha slot of an instance's emission carries the material's gloss of 0.5, not the
    // renderer's emission alpha of 1.
    EXPECT_EQ(glowing->emission.a, 0.5f) << "gloss";
    bool windows = false;
    for (const RenderScene::Batch* b : scene.batches()) windows |= b->surface == Surface::Windows;
    EXPECT_TRUE(windows) << "a material without a file takes its surface from its name";
    // Two boxes name the broken file but one line is expected: the complaint is made per material,
    // not per renderer.
    EXPECT_EQ(Log::lines(), std::vector<std::string>{"material " + (content.path() / "materials" / "broken.json").string() +
                                                     ": unknown key \"colour\"; drawn as if it had no file"});
}

TEST_F(Gathering, UnknownPrimitivesAndMeshFilesAreLoggedOnceAndShownAsStandIns) {
    box("teapot", {0, 0, 0}).primitive = "teapot";
    box("another teapot", {1, 0, 0}).primitive = "teapot";
    auto& bus = box("bus", {2, 0, 0});
    bus.mesh.name = "buses/school.obj";
    bus.primitive = "";
    // The second gather would repeat the complaints if they were made per frame.
    for (int frame = 0; frame < 2; ++frame) scene.gather(engine);
    ASSERT_TRUE(batchOf(PrimitiveMeshes::kCube));
    // Both teapots and the bus. The count stays at 3 after two gathers, so each gather starts from
    // empty batches.
    EXPECT_EQ(batchOf(PrimitiveMeshes::kCube)->instances.size(), 3u);
    // The first object to ask for the missing primitive is the one named; "another teapot" asks
    // for the same one and adds no line.
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{
                                "/teapot: the renderer's primitive \"teapot\" is not drawn; a cube stands in",
                                "/bus: the renderer's mesh buses/school.obj is not drawn; a cube stands in",
                            }));
}

TEST(MaterialLibrary, NamesWithoutFilesPickTheirSurfaceAndNamesOutsideTheFolderAreRefused) {
    TempFolder content;
    MaterialLibrary materials(content.path().string());
    struct Case {
        const char* name;
        Surface surface;
    };
    // A word within the name decides, in either letter case: Road_Main is a road, and of two names
    // starting with "bus", bus_glass is glass while bus_yellow stays plain.
    const Case cases[] = {{"", Surface::Plain},          {"Road_Main", Surface::Road},   {"zebra_crossing", Surface::Crossing},
                          {"office_windows", Surface::Windows}, {"park_lawn", Surface::Grass}, {"harbour_water", Surface::Water},
                          {"bus_glass", Surface::Glass}, {"bus_yellow", Surface::Plain}};
    for (const Case& c : cases) EXPECT_EQ(materials.get(AssetRef{c.name}).surface, c.surface) << c.name;
    // With no material named, the second argument, the primitive's name, is what the surface is
    // taken from.
    EXPECT_EQ(materials.get(AssetRef{}, "road").surface, Surface::Road) << "the road primitive is a road by default";
    // Drops whatever was logged before, so that the comparison below sees the lines of the next
    // lookup alone.
    Log::clear();
    // Refused as a file but still read as a name: it contains "road", so the surface is Road all
    // the same.
    EXPECT_EQ(materials.get(AssetRef{"../../secrets/road"}).surface, Surface::Road);
    EXPECT_EQ(Log::lines(), std::vector<std::string>{
                                "material \"../../secrets/road\" is not a file name inside content/materials; its name alone decides its look"});
}

TEST_F(Gathering, AFigureIsPosedByTheMoveSpeedOfItsAnimator) {
    GameObject& passenger = engine.createObject("passenger");
    Animator& animator = passenger.addComponent<Animator>();
    // The parameter has to be declared before setFloat below can have an effect.
    animator.floatParameters = {"MoveSpeed"};
    // The skinned mesh sits on a child while the animator is on its parent, so the pose has to be
    // driven from further up the hierarchy.
    GameObject& body = engine.createObject("body", &passenger);
    body.addComponent<SkinnedMeshRenderer>().color = {0.8f, 0.1f, 0.1f, 1};

    // Runs one frame of the given length, gathers again and returns the position of the lowest
    // capsule, which serves as the foot. Each call moves the animation on, so the order of calls
    // matters.
    auto footAt = [&](float seconds) {
        frames(1, seconds);
        scene.gather(engine);
        // One renderer yields an instance for each body part. This is EXPECT and not ASSERT
        // because a fatal assertion returns void, which a lambda returning a vector cannot do.
        EXPECT_EQ(scene.instanceCount(), FigurePose::kParts);
        // Starts at a height of 10, above the figure, so that the first capsule examined replaces
        // it.
        glm::vec3 lowest(0.0f, 10.0f, 0.0f);
        for (const RenderScene::Batch* b : scene.batches())
            for (const RenderScene::Instance& i : b->instances)
                if (b->mesh == PrimitiveMeshes::find("capsule") && i.model[3].y < lowest.y) lowest = glm::vec3(i.model[3]);
        return lowest;
    };
    glm::vec3 standing = footAt(0.1f);
    EXPECT_NEAR(footAt(0.25f).z, standing.z, 0.04f) << "standing still, the legs hang";
    animator.setFloat("MoveSpeed", 1.0f);
    float reach = 0.0f;
    // Twelve steps of 0.05 cover 0.6 seconds. The largest distance is kept because a single sample
    // could catch the leg as it passes through the middle.
    for (int i = 0; i < 12; ++i) reach = std::max(reach, std::abs(footAt(0.05f).z - standing.z));
    EXPECT_GT(reach, 0.12f) << "walking, the legs swing forward and back";

    body.getComponent<SkinnedMeshRenderer>()->setEnabled(false);
    scene.gather(engine);
    EXPECT_EQ(scene.instanceCount(), 0u) << "disabling the skinned mesh hides the whole figure";
}

TEST(FigurePose, WalkingSwingsTheLegsFarMoreThanStanding) {
    float walk = 0.0f, stand = 0.0f;
    // Peaks are compared over two seconds in steps of 0.01, since a swing also passes through
    // small values. The absolute value counts forward and backward alike.
    for (double t = 0.0; t < 2.0; t += 0.01) {
        walk = std::max(walk, std::abs(FigurePose::legSwing(t, 1.0f, 0.3f)));
        stand = std::max(stand, std::abs(FigurePose::legSwing(t, 0.0f, 0.3f)));
    }
    EXPECT_GT(walk, 25.0f);
    EXPECT_LT(stand, 3.0f);
    // Time and speed are equal here, so only the last argument, the phase, can account for the
    // difference.
    EXPECT_NE(FigurePose::legSwing(0.4, 1.0f, 0.0f), FigurePose::legSwing(0.4, 1.0f, 0.5f)) << "phases differ";
}

TEST_F(Gathering, TheMainCameraIsTheTaggedOneOrElseTheFirstWithoutATarget) {
    auto camera = [&](const char* name, const char* target = "") {
        auto& c = engine.createObject(name).addComponent<Camera>();
        c.renderTarget = target;
        return &c;
    };
    // The camera with a target is created first, so simply taking the first camera would pick the
    // wrong one.
    Camera* map = camera("map", "minimap");
    Camera* first = camera("first");
    scene.gather(engine);
    ASSERT_TRUE(scene.mainCamera());
    EXPECT_EQ(scene.mainCamera()->camera, first);
    EXPECT_EQ(scene.targetCamera("minimap")->camera, map);

    // Created last, so the tag has to outweigh the order of creation.
    Camera* chase = camera("chase");
    chase->gameObject().setTag("MainCamera");
    scene.gather(engine);
    EXPECT_EQ(scene.mainCamera()->camera, chase);

    // The two candidates are switched off in different ways, one by its component and one by its
    // object, which leaves only the minimap camera.
    chase->setEnabled(false);
    first->gameObject().setActive(false);
    scene.gather(engine);
    EXPECT_EQ(scene.mainCamera(), nullptr) << "a camera drawing into a target is never the main view";
}

TEST_F(Gathering, TheSunIsTheFirstEnabledLight) {
    scene.gather(engine);
    EXPECT_LT(scene.sun().direction.y, 0.0f) << "without a light, a default sun shines down";
    GameObject& sun = engine.createObject("sun");
    sun.transform().setLocalRotation(Transform::fromEuler({50, 30, 0}));
    Light& light = sun.addComponent<Light>();
    light.color = {1, 0.5f, 0.5f, 1};
    light.intensity = 2.0f;
    scene.gather(engine);
    // The light shines along its object's forward axis. The length of the difference compares the
    // two vectors within a tolerance.
    EXPECT_NEAR(glm::length(scene.sun().direction - sun.transform().forward()), 0.0f, 1e-5f);
    // Colour times intensity: (1, 0.5, 0.5) * 2. These values are exact in binary, so plain
    // equality works.
    EXPECT_EQ(scene.sun().color, glm::vec3(2, 1, 1));
}

// Where a world point lands on screen (normalised device coordinates) for a camera at `at` facing `rotation`.
glm::vec3 onScreen(const Camera& camera, glm::vec3 at, glm::quat rotation, glm::vec3 point) {
    RenderScene::View view{&camera, at, rotation};
    // Read from right to left: world to camera, then camera to clip space.
    glm::vec4 clip = WorldRenderer::projection(view, 16.0f / 9.0f) * WorldRenderer::viewMatrix(view) * glm::vec4(point, 1);
    // The perspective divide. For a perspective camera w is zero in the camera's own plane, so
    // callers pass points in front of it.
    return glm::vec3(clip) / clip.w;
}

TEST(Projection, TheRightOfTheWorldIsTheRightOfThePicture) {
    Engine engine;
    Camera& perspective = engine.createObject("eye").addComponent<Camera>();
    Camera& ortho = engine.createObject("map").addComponent<Camera>();
    ortho.orthographic = true;
    ortho.orthographicSize = 20;
    for (const Camera* camera : {&perspective, &ortho}) {
        // glm's constructor takes w first, so this is the identity rotation.
        glm::quat ahead(1, 0, 0, 0);  // looking along +Z
        EXPECT_GT(onScreen(*camera, {}, ahead, {3, 0, 10}).x, 0.0f) << "+X is on the right";
        EXPECT_GT(onScreen(*camera, {}, ahead, {0, 3, 10}).y, 0.0f) << "+Y is up";
        EXPECT_LT(onScreen(*camera, {}, ahead, {0, 0, 5}).z, onScreen(*camera, {}, ahead, {0, 0, 50}).z) << "nearer is in front";
        // Turned a quarter to the right, the camera looks along +X, and -Z is on its right.
        glm::quat right = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
        glm::vec3 p = onScreen(*camera, {}, right, {10, 0, -3});
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(std::abs(p.z), 1.0f) << "in front of it";
    }
    // A top-down map camera (pitched down 90 degrees) shows +Z, the world's forward, at the top.
    glm::quat down = Transform::fromEuler({90, 0, 0});
    // The camera hangs 50 units above the ground, and the point lies on the ground 10 units
    // towards +Z.
    glm::vec3 north = onScreen(ortho, {0, 50, 0}, down, {0, 0, 10});
    EXPECT_GT(north.y, 0.0f);
    EXPECT_NEAR(north.x, 0.0f, 1e-5f);
    EXPECT_GT(onScreen(ortho, {0, 50, 0}, down, {10, 0, 0}).x, 0.0f) << "and +X on the right: not mirrored";
}

}  // namespace
}  // namespace kerb::test
