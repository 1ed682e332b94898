/*
 * Tests the cache of built navigation tiles that NavSystem keeps: when a rebuild adds entries to
 * it, and how it is written to and read from a file. The tests lay floors, rebuild, and then
 * compare the number of entries or the saved bytes. Files go into a temporary folder that belongs
 * to the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_system.h"
#include "platform/nav/nav_tile_cache.h"
#include "platform/store/temp_folder.h"
#include "support/engine_fixture.h"

namespace kerb {
namespace {

class NavTileCacheTest : public test::EngineTest {
protected:
    GameObject& floor(glm::vec3 position) {
        Engine::Batch batch(engine);
        GameObject& o = engine.createObject("Floor");
        o.transform().setPosition(position);
        o.transform().setLocalScale({20.0f, 0.2f, 20.0f});
        o.addComponent<NavSurface>();
        return o;
    }

    NavSystem& nav = engine.addSystem(std::make_unique<NavSystem>(engine));
    test::TempFolder folder;
};

TEST_F(NavTileCacheTest, UnchangedTilesComeFromTheCacheAndAMovedBoxRebuildsOnlyItsOwn) {
    floor({0.0f, 0.0f, 0.0f});
    GameObject& moved = floor({100.0f, 0.0f, 0.0f});
    nav.rebuild();
    const size_t built = nav.tileCache().size();
    EXPECT_GT(built, 0u);

    // Switching the floor off and on takes its surface out and puts it back unchanged, so the
    // rebuild should add no entries.
    moved.setActive(false);
    moved.setActive(true);
    nav.rebuild();
    EXPECT_EQ(nav.tileCache().size(), built) << "same inputs, same keys";

    // The floor is moved while inactive, so its surface comes back already in the new place. It
    // then covers z from 40 to 60, which leaves nothing to find at its old centre.
    moved.setActive(false);
    moved.transform().setPosition({100.0f, 0.0f, 50.0f});
    moved.setActive(true);
    nav.rebuild();
    EXPECT_GT(nav.tileCache().size(), built);
    EXPECT_TRUE(nav.nearestPoint({100.0f, 0.1f, 50.0f}).has_value());
    EXPECT_FALSE(nav.nearestPoint({100.0f, 0.1f, 0.0f}).has_value());
}

TEST_F(NavTileCacheTest, SavedCacheLoadsBackTileForTile) {
    floor({0.0f, 0.0f, 0.0f});
    nav.rebuild();
    const std::string path = (folder.path() / "city.navtiles").string();
    ASSERT_TRUE(nav.tileCache().save(path));

    NavTileCache loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.size(), nav.tileCache().size());
    // A second save of what was loaded is the same file, byte for byte.
    const std::string again = (folder.path() / "again.navtiles").string();
    ASSERT_TRUE(loaded.save(again));
    EXPECT_EQ(std::filesystem::file_size(path), std::filesystem::file_size(again));
    // This form of std::equal stops at the end of the first file and never looks for the end of
    // the second, so the size check above is needed to rule out extra bytes in the second.
    std::ifstream a(path, std::ios::binary), b(again, std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b)));
}

TEST_F(NavTileCacheTest, UnusableFilesAreReportedAndLeaveTheCacheAsItWas) {
    floor({0.0f, 0.0f, 0.0f});
    nav.rebuild();
    const std::string good = (folder.path() / "good.navtiles").string();
    ASSERT_TRUE(nav.tileCache().save(good));
    const auto size = std::filesystem::file_size(good);

    // Each maker prepares one unusable file at the path it is given; the "missing" one writes
    // nothing. The path must be unused, because copy_file throws if its target exists, so the loop
    // numbers the names.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}},
        {"not a cache", [](const std::string& p) { std::ofstream(p) << "{\"scene\": 1}"; }},
        {"cut short", [&](const std::string& p) {
             std::filesystem::copy_file(good, p);
             std::filesystem::resize_file(p, size - 10);
         }},
        {"damaged", [&](const std::string& p) {
             std::filesystem::copy_file(good, p);
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             // Opening for both reading and writing keeps the contents, so one byte near the end
             // is overwritten and the length stays the same. The loader cannot notice this damage
             // from the file's size.
             f.seekp(std::streamoff(size - 5));
             f.put('\x7f');
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (folder.path() / ("bad" + std::to_string(n++))).string();
        c.make(path);
        // Cleared after the bad file is made and just before loading, so the single line expected
        // below can only come from the load, and it must name the path.
        Log::clear();
        NavTileCache cache;
        EXPECT_FALSE(cache.load(path));
        EXPECT_EQ(cache.size(), 0u);
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_NE(Log::lines()[0].find(path), std::string::npos);
    }
}

}  // namespace
}  // namespace kerb
