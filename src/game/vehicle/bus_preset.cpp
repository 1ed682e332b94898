/*
 * Holds the driving figures of the four buses in one table and copies a chosen row onto a bus.
 * forBus picks the row by number and returns a copy, and applyTo writes that copy to the
 * controller, the Rigidbody and the wheel colliders. The ratings stay in the preset and are not
 * written to the bus.
 */
#include "game/vehicle/bus_preset.h"

#include <algorithm>

#include "game/level/level_table.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/bus_controller.h"

namespace kerb::game {

BusPreset BusPreset::forBus(int bus) {
    // The row's position is the bus number, so reordering rows changes which bus a saved number
    // means. All rows share the same mass, brake torque and steering fade speed.
    static constexpr BusPreset kPresets[kBuses] = {
        {.speedRating = 0.5f, .handlingRating = 0.6f, .accelerationRating = 0.4f,
         .topSpeed = 70.0f, .peakTorque = 800.0f, .finalDrive = 5.4f,
         .maxSteerAngle = 37.0f, .highSpeedSteerAngle = 6.0f, .steerFadeSpeed = 50.0f, .steerRate = 60.0f,
         .antiRoll = 45000.0f, .tyreGrip = 0.75f,
         .brakeTorque = 9000.0f, .mass = 12000.0f},
        {.speedRating = 0.65f, .handlingRating = 0.55f, .accelerationRating = 0.7f,
         .topSpeed = 80.0f, .peakTorque = 1000.0f, .finalDrive = 5.0f,
         .maxSteerAngle = 35.0f, .highSpeedSteerAngle = 6.0f, .steerFadeSpeed = 50.0f, .steerRate = 50.0f,
         .antiRoll = 40000.0f, .tyreGrip = 0.7f,
         .brakeTorque = 9000.0f, .mass = 12000.0f},
        {.speedRating = 0.75f, .handlingRating = 0.8f, .accelerationRating = 0.75f,
         .topSpeed = 92.0f, .peakTorque = 1150.0f, .finalDrive = 4.5f,
         .maxSteerAngle = 41.0f, .highSpeedSteerAngle = 5.5f, .steerFadeSpeed = 50.0f, .steerRate = 90.0f,
         .antiRoll = 60000.0f, .tyreGrip = 0.8f,
         .brakeTorque = 9000.0f, .mass = 12000.0f},
        {.speedRating = 0.85f, .handlingRating = 0.8f, .accelerationRating = 0.85f,
         .topSpeed = 105.0f, .peakTorque = 1400.0f, .finalDrive = 4.0f,
         .maxSteerAngle = 41.0f, .highSpeedSteerAngle = 5.5f, .steerFadeSpeed = 50.0f, .steerRate = 90.0f,
         .antiRoll = 60000.0f, .tyreGrip = 0.8f,
         .brakeTorque = 9000.0f, .mass = 12000.0f},
    };
    // Clamping keeps the index inside the table: -1 gives bus 0 and 7 gives bus 3.
    return kPresets[std::clamp(bus, 0, kBuses - 1)];
}

void BusPreset::applyTo(BusController& controller) const {
    controller.topSpeed = topSpeed;
    controller.peakTorque = peakTorque;
    controller.finalDrive = finalDrive;
    controller.maxSteerAngle = maxSteerAngle;
    controller.highSpeedSteerAngle = highSpeedSteerAngle;
    controller.steerFadeSpeed = steerFadeSpeed;
    controller.steerRate = steerRate;
    controller.antiRoll = antiRoll;
    controller.brakeTorque = brakeTorque;
    // A bus without a Rigidbody keeps the controller settings and just misses the mass.
    if (Rigidbody* rb = controller.gameObject().getComponent<Rigidbody>()) rb->mass = mass;
    // Walks the controller's own wheel lists, so a wheel added to them later does not get this
    // grip. Empty handles are skipped, and grip along the tyre is left as the builder set it.
    for (const auto* axle : {&controller.frontWheels, &controller.rearWheels})
        for (const Handle<WheelCollider>& w : *axle)
            if (WheelCollider* wheel = w.get()) wheel->sidewaysFriction = tyreGrip;
}

}  // namespace kerb::game
