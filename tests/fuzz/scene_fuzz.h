#pragma once
#include <string>
#include <string_view>

#include "platform/content/scene_loader.h"
#include "platform/content/scene_writer.h"
#include "platform/content/test_components.h"
#include "platform/core/engine.h"

namespace kerb::test {

struct FuzzOutcome {
    std::string broken;  // the promise that did not hold, or empty
    bool loaded = false;
};

// One input through the scene loader, in an engine of its own, against the small content folder next to
// this file. The promises: every error carries its file and a message; a failed load builds nothing;
// what loads can be written out and loads again.
inline FuzzOutcome loadFuzzInput(std::string_view data) {
    registerTestComponents();
    Engine engine;
    SceneLoader loader(engine, std::string(KERB_SOURCE_DIR) + "/tests/fuzz/content");
    LoadResult result = loader.loadSceneText(std::string(data), "fuzz.json");
    for (const LoadError& e : result.errors)
        if (e.file.empty() || e.message.empty()) return {"an error without a file or a message: " + e.text()};
    if (!result.loaded()) return {engine.roots().empty() ? "" : "a failed load left objects behind"};

    std::vector<const GameObject*> roots;
    for (const auto& root : result.roots) roots.push_back(root.get());
    SceneWriter::Written written = SceneWriter().writeScene(roots);
    if (!written.problems.empty()) return {"", true};  // names the loader allows but a reference cannot reach
    LoadResult again = loader.loadSceneText(SceneWriter::text(written.file), "written.json");
    if (!again.loaded()) return {"what was written does not load again: " + again.errors.front().text(), true};
    return {"", true};
}

}  // namespace kerb::test
