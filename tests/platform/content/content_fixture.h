#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/scene_loader.h"
#include "support/engine_fixture.h"
#include "test_components.h"

namespace kerb::test {

// A content folder of its own in the temp directory, with one clip (sounds/horn.wav); removed at the end.
class TempContent {
public:
    TempContent() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kerb-content-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        write("sounds/horn.wav", "");
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TempContent(const TempContent&) = delete;

    // Writes `text` to `relative` inside the folder; returns the file's path.
    std::string write(const std::string& relative, const std::string& text) const {
        std::filesystem::path path = dir / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // The game's own settings file, which every content folder needs.
    void copyGameSettings() const {
        std::filesystem::copy_file(std::filesystem::path(KERB_SOURCE_DIR) / "content" / "settings.json",
                                   dir / "settings.json");
    }

    std::filesystem::path dir;
};

// A fresh engine, a content folder and a loader for it; the test component types are registered.
class ContentTest : public EngineTest {
protected:
    ContentTest() : dir(folder.dir), loader(engine, dir) { registerTestComponents(); }

    std::string write(const std::string& relative, const std::string& text) { return folder.write(relative, text); }
    LoadResult loadScene(const std::string& text) { return loader.loadSceneText(text, "scene.json"); }

    static std::string allText(const std::vector<LoadError>& errors) {
        std::string out;
        for (const LoadError& e : errors) out += e.text() + "\n";
        return out;
    }

    TempContent folder;
    std::filesystem::path dir;
    SceneLoader loader;
};

}  // namespace kerb::test
