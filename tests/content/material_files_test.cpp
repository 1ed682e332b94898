#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/render/material_library.h"

namespace kerb::test {
namespace {

const std::filesystem::path kContent = std::filesystem::path(KERB_SOURCE_DIR) / "content";

// The renderer reads a material file it cannot use as if it were absent, with a line in the log; every
// shipped file must be one it uses, and of the surface kind its name promises.
TEST(MaterialFiles, EveryShippedMaterialIsOneTheRendererUses) {
    const struct {
        const char* prefix;
        Surface surface;
    } kinds[] = {{"windows_", Surface::Windows}, {"grass", Surface::Grass}, {"water", Surface::Water},
                 {"road_crossing", Surface::Crossing}, {"glass", Surface::Glass}, {"lamp_", Surface::Plain}};
    MaterialLibrary library(kContent.string());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kContent / "materials")) {
        if (entry.path().extension() == ".md") continue;
        const std::string name = entry.path().filename().string();
        Log::clear();
        const Material& m = library.get(AssetRef{name});
        EXPECT_TRUE(Log::lines().empty()) << name << ": " << ::testing::PrintToString(Log::lines());
        for (const auto& k : kinds) {
            if (name.starts_with(k.prefix)) {
                EXPECT_EQ(m.surface, k.surface) << name;
            }
        }
        if (name.starts_with("lamp_")) {
            EXPECT_GT(m.emission.r + m.emission.g + m.emission.b, 0.5f) << name << " glows";
        }
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace kerb::test
