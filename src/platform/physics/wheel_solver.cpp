#include "platform/physics/wheel_solver.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_math.h"

namespace kerb {

struct WheelSolver::Row {
    btVector3 arm;        // from the centre of mass to the contact
    btVector3 along, across;
    float massAlong = 0.0f, massAcross = 0.0f;  // effective masses of the body at the contact
    float gripAlong = 0.0f, gripAcross = 0.0f;  // impulse limits from the load
    float drive = 0.0f;                         // drive impulse, already applied
    float brakeLimit = 0.0f;
    float gravityAlong = 0.0f, gravityAcross = 0.0f;  // velocity the coming step's gravity adds
    float brake = 0.0f, side = 0.0f;                  // accumulated impulses
    float sideLimit = 0.0f;  // the grip across that the drive and the brake leave, of the friction ellipse

    void limitSide() {
        float used = (drive + brake) / gripAlong;
        sideLimit = gripAcross * std::sqrt(std::max(0.0f, 1.0f - used * used));
    }
};

namespace {

float along(const btRigidBody& body, const btVector3& arm, const btVector3& axis) {
    return body.getVelocityInLocalPoint(arm).dot(axis);
}

bool hasNegativeZero(const btVector3& v) {
    return (v.x() == 0.0f && std::signbit(v.x())) || (v.y() == 0.0f && std::signbit(v.y())) ||
           (v.z() == 0.0f && std::signbit(v.z()));
}

// Applies `change` of a row's impulse along `axis`. No change at all is an impulse of signed zeros,
// which leaves every velocity as it is but for a -0 that it would turn +0: only then is it applied.
void applyChange(btRigidBody& body, const btVector3& axis, float change, const btVector3& arm) {
    if (change == 0.0f && !hasNegativeZero(body.getLinearVelocity()) && !hasNegativeZero(body.getAngularVelocity()))
        return;
    body.applyImpulse(axis * change, arm);
}

}  // namespace

WheelSolver::WheelSolver() = default;
WheelSolver::~WheelSolver() = default;

// Flattened: the compiler leaves the loop's impulses (Bullet's inline applyImpulse) out of line otherwise,
// a call for each of a solve's forty or more. Without fused multiply-adds the sums come out the same.
[[gnu::flatten]] void WheelSolver::solve(btRigidBody& body, const std::vector<WheelContact>& wheels, glm::vec3 gravity,
                                          float step) {
    const btVector3 centre = body.getCenterOfMassPosition();
    std::vector<Row>& rows = rows_;
    rows.clear();
    for (const WheelContact& w : wheels) {
        Row r;
        r.arm = toBt(w.point) - centre;
        // The ground pushes back along its normal. Along the body's up axis instead, a body that leans
        // or pitches would be pushed along the road by its own springs, past any speed limit.
        btVector3 n = toBt(w.normal);
        body.applyImpulse(n * (w.load * step), r.arm);

        btVector3 f = toBt(w.forward);
        f -= n * n.dot(f);
        if (f.length2() < 1e-8f) continue;  // standing on a wall
        r.along = f.normalized();
        r.across = n.cross(r.along).normalized();
        r.massAlong = 1.0f / body.computeImpulseDenominator(toBt(w.point), r.along);
        r.massAcross = 1.0f / body.computeImpulseDenominator(toBt(w.point), r.across);
        r.gripAlong = std::max(0.0f, w.forwardFriction) * w.load * step;
        r.gripAcross = std::max(0.0f, w.sidewaysFriction) * w.load * step;
        if (r.gripAlong <= 0.0f || r.gripAcross <= 0.0f) continue;
        float radius = std::max(0.01f, w.radius);
        r.drive = std::clamp(w.motorTorque / radius * step, -r.gripAlong, r.gripAlong);
        body.applyImpulse(r.along * r.drive, r.arm);
        r.brakeLimit = std::max(0.0f, w.brakeTorque) / radius * step;
        r.gravityAlong = toBt(gravity).dot(r.along) * step;
        r.gravityAcross = toBt(gravity).dot(r.across) * step;
        r.limitSide();
        rows.push_back(r);
    }

    for (int i = 0; i < kIterations; ++i) {
        for (Row& r : rows) {
            if (r.brakeLimit > 0.0f) {
                // Aim at standing still once the coming step's gravity is added.
                float lambda = -(along(body, r.arm, r.along) + r.gravityAlong) * r.massAlong;
                float lo = std::max(-r.brakeLimit, -r.gripAlong - r.drive);
                float hi = std::min(r.brakeLimit, r.gripAlong - r.drive);
                float next = std::clamp(r.brake + lambda, std::min(lo, 0.0f), std::max(hi, 0.0f));
                applyChange(body, r.along, next - r.brake, r.arm);
                const bool braked = next != r.brake;
                r.brake = next;
                if (braked) r.limitSide();  // a zero of either sign leaves the limit as it is: it is squared
            }
            float lambda = -(along(body, r.arm, r.across) + r.gravityAcross) * r.massAcross;
            float next = std::clamp(r.side + lambda, -r.sideLimit, r.sideLimit);
            applyChange(body, r.across, next - r.side, r.arm);
            r.side = next;
        }
    }
}

}  // namespace kerb
