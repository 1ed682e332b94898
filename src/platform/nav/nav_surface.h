#pragma once
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/nav/nav_box.h"

namespace kerb {

// Puts its object into the navigation geometry as a box (`center` and `size` in the object's own
// axes, scaled with it, like a box collider): a walkable one (roads, pavements: agents walk on its flat
// top) or a blocker that agents go around. The mesh takes the box where it stands when the component is
// enabled; to move it, disable and enable it: the tiles it touches are rebuilt at the next navigation
// step.
class NavSurface : public Behaviour<NavSurface> {
public:
    static constexpr const char* kType = "NavSurface";
    static void describe(Describe<NavSurface>& d);

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool walkable = true;

    // The box in world space as the object stands now.
    NavBox box() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace kerb
