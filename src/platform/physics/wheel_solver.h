#pragma once
#include <vector>

#include <glm/vec3.hpp>

class btRigidBody;

namespace kerb {

// One grounded wheel of a body for one physics step.
struct WheelContact {
    glm::vec3 point{0.0f};    // where the suspension and tyre forces act
    glm::vec3 normal{0.0f};   // of the ground
    glm::vec3 forward{0.0f};  // the wheel's rolling direction (steering included)
    float load = 0.0f;        // suspension force, N
    float radius = 0.5f;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float forwardFriction = 1.0f;
    float sidewaysFriction = 1.0f;
};

// Pushes a body by the suspension and tyre forces of its grounded wheels for one step, as impulses
// applied before the step. The tyres are velocity constraints solved together by sequential impulses:
// along the tyre, the drive pushes and the brakes hold (up to their torque, never past a standstill);
// across it, the grip cancels sliding; both within the friction ellipse of the wheel's load. Gravity
// of the coming step is taken into account, so brakes and grip hold a vehicle still on a slope instead
// of letting it creep.
class WheelSolver {
public:
    static constexpr int kIterations = 8;

    WheelSolver();
    ~WheelSolver();
    void solve(btRigidBody& body, const std::vector<WheelContact>& wheels, glm::vec3 gravity, float step);

private:
    struct Row;
    std::vector<Row> rows_;  // of the last solve, kept for its storage
};

}  // namespace kerb
