/*
 * Requests shader text by file name and checks that includes are expanded, that surface constants
 * match the C++ enum and that a failure names the file.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/render/shader_sources.h"
#include "platform/render/surface.h"

namespace kerb::test {
namespace {

TEST(ShaderSources, StagesComeWithTheirIncludesAndTheSurfaceConstants) {
    std::string error;
    auto lit = ShaderSources::stage("lit.frag", &error);
    ASSERT_TRUE(lit) << error;
    EXPECT_NE(lit->find("vec3 skyColour(vec3 d)"), std::string::npos) << "the shared sky functions are included";
    EXPECT_EQ(lit->find("#include"), std::string::npos);
    // The expected number is taken from the enum, so shader and C++ code cannot drift apart
    // unnoticed when kinds are reordered.
    EXPECT_NE(lit->find("const int SURFACE_WATER = " + std::to_string(int(Surface::Water)) + ";"), std::string::npos);
    // The lit shader tells the kinds apart by their names only.
    EXPECT_FALSE(std::regex_search(*lit, std::regex(R"(LIT_SURFACE\s*==\s*[0-9])")));

    EXPECT_FALSE(ShaderSources::stage("missing.frag", &error));
    EXPECT_NE(error.find("missing.frag"), std::string::npos);
}

TEST(ShaderSources, EveryKindOfSurfaceIsFoundByItsName) {
    // An index into kSurfaceNames doubles as the enum value, so both lists must keep the same
    // order.
    for (size_t i = 0; i < kSurfaceNames.size(); ++i) EXPECT_EQ(surfaceNamed(kSurfaceNames[i]), Surface(i));
    EXPECT_FALSE(surfaceNamed("Road")) << "names are exact, as material files write them";
    EXPECT_FALSE(surfaceNamed(""));
}

}  // namespace
}  // namespace kerb::test
