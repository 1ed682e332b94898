#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/handle.h"

namespace kerb {
class BoxCollider;
class Engine;
class GameObject;
}  // namespace kerb

namespace kerb::app {

// What a player meets of the living city while a level runs, measured every frame: the traffic cars
// made, the cars with a route near the bus, cars overlapping each other or the bus, how far cars push
// the bus, walkers inside buildings or outside the city, and whether the radar shows the next stop.
// Figures count from the first frame the clock runs (the objectives panel dismissed). Without `detailed`
// only the cars near the bus are counted: the rest costs more than the game's own frame, and a run that
// measures the game's speed must not pay for it.
class TrafficFigures {
public:
    // A car with a route this near the bus counts as traffic the player meets.
    static constexpr float kNear = 50.0f;
    // Closer than this a car is met or passed.
    static constexpr float kMet = 15.0f;

    explicit TrafficFigures(Engine& engine, bool detailed = true) : engine_(engine), detailed_(detailed) {}

    // Call after every frame with its step.
    void observe(float step);

    // Cars with a route within kNear of the bus, averaged over the observed frames, and the most at once.
    double nearMean() const { return frames_ ? nearSum_ / double(frames_) : 0.0; }
    int nearMax() const { return nearMax_; }
    // Cars with a route anywhere, averaged over the observed frames.
    double aliveMean() const { return frames_ ? aliveSum_ / double(frames_) : 0.0; }
    // Those near the bus in the last observed frame.
    int nearNow() const { return nearNow_; }
    // Each time two traffic cars, or a car and the bus, came to overlap.
    int carCarOverlaps() const { return carCarOverlaps_; }
    int carBusOverlaps() const { return carBusOverlaps_; }
    // Metres the bus moved while a car touched it.
    double busPushed() const { return busPushed_; }
    // Seconds the clock ran without a car with a route within kMet of the bus, at the longest.
    double longestUnmet() const { return longestUnmet_; }

    // The figures as JSON members (no braces): "cars_made_per_s", "near_mean", "near_max",
    // "longest_unmet_s", "car_car_overlaps", "car_bus_overlaps", "bus_pushed_m", "walker_in_building_s",
    // "walker_outside_s", "radar_next_stop".
    std::string json() const;

private:
    struct Box {
        glm::vec3 corner[4];  // on the ground plane, in order round the box
        float bottom, top;
    };
    struct Solid {
        const BoxCollider* collider;
        const GameObject* object;
    };
    void findSceneryOnce();
    static Box boxOf(const GameObject& object, const BoxCollider& collider);
    static bool overlap(const Box& a, const Box& b);
    bool insideBuilding(glm::vec3 point) const;
    bool radarShowsNextStop() const;

    Engine& engine_;
    bool detailed_;
    bool scanned_ = false;
    std::vector<Solid> buildings_;
    std::vector<Handle<GameObject>> walkers_;
    glm::vec3 cityMin_{0.0f}, cityMax_{0.0f};

    std::vector<Handle<GameObject>> seen_;  // every traffic car met so far
    std::vector<std::pair<Handle<GameObject>, Handle<GameObject>>> touching_;  // overlapping last frame
    glm::vec3 busLast_{0.0f};
    bool busKnown_ = false;

    long frames_ = 0;
    double seconds_ = 0.0;
    int made_ = 0;
    double nearSum_ = 0.0, aliveSum_ = 0.0;
    int nearMax_ = 0;
    int nearNow_ = 0;
    double sinceMet_ = 0.0, longestUnmet_ = 0.0;
    int carCarOverlaps_ = 0, carBusOverlaps_ = 0;
    double busPushed_ = 0.0;
    double inBuilding_ = 0.0, outside_ = 0.0;
    long radarFrames_ = 0, radarShown_ = 0;
};

}  // namespace kerb::app
