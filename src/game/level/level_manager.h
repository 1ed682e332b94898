#pragma once
#include <vector>

#include "platform/core/behaviour.h"

namespace kerb::game {

// Activates the level object of the level chosen in the menu ("LevelLoad") as soon as the gameplay
// scene's components are created, so the level controller finds it active when the level starts.
class LevelManager : public Behaviour<LevelManager> {
public:
    static constexpr const char* kType = "LevelManager";
    static void describe(Describe<LevelManager>& d);

    std::vector<Handle<GameObject>> Levels;  // level n at index n - 1, all inactive in the scene

    void awake() override;
};

}  // namespace kerb::game
