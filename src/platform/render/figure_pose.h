#pragma once
#include <array>
#include <string_view>

#include <glm/mat4x4.hpp>

namespace kerb {

// The parts of a walking figure (passengers, walkers), drawn for a SkinnedMeshRenderer: a body, a head,
// two arms and two legs made of built-in meshes, 1.75 tall with the feet at the origin, facing +Z. While
// the figure's animator has "MoveSpeed" above 0 the limbs swing in a walk; otherwise it stands.
class FigurePose {
public:
    // Which colour a part takes: the renderer's colour for the clothes, a darker one for the trousers.
    enum class Role { Clothes, Trousers, Skin };
    struct Part {
        std::string_view mesh;  // a PrimitiveMeshes name
        Role role;
        glm::mat4 local;        // relative to the figure's object
    };
    static constexpr size_t kParts = 6;

    // `time` in scaled seconds, so figures hold still while the game is paused; `phase` (0..1) keeps a
    // crowd from stepping in step.
    static std::array<Part, kParts> at(double time, float moveSpeed, float phase);
    // The angle (degrees) the left leg swings forward; the right leg and the arms mirror it.
    static float legSwing(double time, float moveSpeed, float phase);
};

}  // namespace kerb
