#pragma once

namespace kerb {
class Engine;
class GameObject;
}

namespace kerb::game {

// Where the bus stands against a bay, in the bay's own axes, from the two bay sensors and the bus's
// two parking colliders: the ideal spot has the bus's middle (halfway between its front and rear
// parking colliders) on the bay's middle (halfway between "Cube1" and "Cube2") and the bus pointing
// from "Cube2" to "Cube1".
struct BayAlignment {
    float along = 0.0f;   // metres the bus's middle stands ahead (+) of the bay's middle
    float across = 0.0f;  // metres it stands right (+) of the bay's centre line
    float angle = 0.0f;   // degrees the bus points right (+) of the bay's direction

    float offset() const;  // metres from the ideal spot

    // False (and `out` untouched) when `bay` lacks its two sensors.
    static bool measure(const GameObject& bus, const GameObject& bay, BayAlignment& out);

    // measure, worked out once a frame of `engine` for a bus and a bay: the parking guide, the docking
    // beep and the stop's score all ask in the late pass, when nothing moves the bus or the bay any more.
    static bool measureThisFrame(const Engine& engine, const GameObject& bus, const GameObject& bay, BayAlignment& out);

    // The open stop's bay (the first active object tagged "ParkingObj"), found once a frame of `engine`
    // for the same three, which ask in the late pass, when no bay opens or closes any more.
    static GameObject* openBayThisFrame(const Engine& engine);
};

}  // namespace kerb::game
