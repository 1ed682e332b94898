#pragma once
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/content/load_result.h"

namespace kerb {

class Engine;

// Checks all content under a folder the way the game meets it: settings.json, every template under
// templates/ and every scene under scenes/, each scene built and its components' scene contracts run.
// Every problem is listed, not only the first. Scenes are built inside a batch and destroyed before it
// ends, so none of their components ever runs.
class ContentCheck {
public:
    // What the game itself needs besides: the scene files it loads (under scenes/, each must be there),
    // and checks of the other files it reads (each gives its problems as text lines).
    struct Needs {
        std::vector<std::string> scenes;
        std::vector<std::function<std::vector<std::string>(const std::filesystem::path& contentDir)>> fileChecks;
    };

    ContentCheck(Engine& engine, std::filesystem::path contentDir, Needs needs = {});

    std::vector<LoadError> run();
    int templatesChecked() const { return templates_; }
    int scenesChecked() const { return scenes_; }

private:
    Engine& engine_;
    std::filesystem::path contentDir_;
    Needs needs_;
    int templates_ = 0;
    int scenes_ = 0;
};

// `kerbside --check-content [--content DIR]`: one line per problem, then a summary line; 0 when the
// content is clean, 1 when not. Every component type must be registered first, and no engine may be alive
// (the check makes its own).
int runContentCheck(const std::string& dir, std::ostream& out, const ContentCheck::Needs& needs = {});

}  // namespace kerb
