/*
 * Chooses each frame between silence, spaced beeps and a steady tone from the bus's alignment with
 * the open bay. lateUpdate() takes the measurement and the limits of the ParkingGuide on the same
 * object, then uses interval() and pan() for the beeps. The time since the last beep carries over
 * between frames, and quiet() primes it for the next approach.
 */
#include "game/stops/docking_beep.h"

#include <algorithm>
#include <cmath>

#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/preferences.h"
#include "game/menu/settings_rows.h"
#include "game/stops/bay_alignment.h"
#include "game/stops/parking_guide.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"

namespace kerb::game {

void DockingBeep::describe(Describe<DockingBeep>& d) {
    d.field("sound", &DockingBeep::sound)
        .field("beep", &DockingBeep::beep, "clip")
        .field("slowestInterval", &DockingBeep::slowestInterval)
        .field("fastestInterval", &DockingBeep::fastestInterval)
        .field("fullPanAcross", &DockingBeep::fullPanAcross);
}

void DockingBeep::start() {
    const PreferenceStore& store = preferences(engine());
    const int setting = settingValue(store, PrefKeys::DockingBeep);
    // The first-level setting is settled once here by comparing the stored level with 1, so a
    // setting changed later has no effect on this component.
    on_ = setting == PrefKeys::kDockingBeepFirstLevel ? store.readInt(PrefKeys::LevelLoad) == 1 : setting != 0;
}

float DockingBeep::interval(const BayAlignment& a) const {
    const ParkingGuide* guide = gameObject().getComponent<ParkingGuide>();
    float reach = guide ? guide->nearDistance : 25.0f;
    // A reach of zero or less would make the division meaningless, so it counts as the far edge
    // and gives the slowest beep.
    float t = reach > 0.0f ? std::clamp(a.offset() / reach, 0.0f, 1.0f) : 1.0f;
    // With the default intervals and a reach of 25, an offset of 12.5 gives t = 0.5 and 0.15 +
    // 0.85 * 0.5 = 0.575 seconds.
    return fastestInterval + (slowestInterval - fastestInterval) * t;
}

float DockingBeep::pan(const BayAlignment& a) const {
    const ParkingGuide* guide = gameObject().getComponent<ParkingGuide>();
    // Within the guide's tolerance there is no side to correct, so the beep stays centred.
    if (guide && std::abs(a.across) <= guide->acrossTolerance) return 0.0f;
    // Standing right of the line (+) the bus must move left: the beep comes from the left.
    return fullPanAcross > 0.0f ? std::clamp(-a.across / fullPanAcross, -1.0f, 1.0f) : 0.0f;
}

void DockingBeep::quiet() {
    AudioSource* s = sound.get();
    if (s && s->isPlaying()) s->stop();
    sinceBeep_ = slowestInterval;  // the first beep comes as soon as the bus is near again
}

void DockingBeep::lateUpdate() {
    AudioSource* s = sound.get();
    GameObject* bay = BayAlignment::openBayThisFrame(engine());
    GameObject* bus = G_manager::car().get();
    const ParkingGuide* guide = gameObject().getComponent<ParkingGuide>();
    BayAlignment a;
    // The tests run left to right, so the bus and bay are dereferenced only when present. A true
    // result also proves that guide and s can be used below.
    bool measured = on_ && s && guide && bay && bus && BayAlignment::measureThisFrame(engine(), *bus, *bay, a);
    const Rigidbody* body = bus ? bus->getComponent<Rigidbody>() : nullptr;
    if (!measured || a.offset() > guide->nearDistance || (body && body->isFrozen())) return quiet();

    if (guide->onSpot(a)) {
        s->pan = 0.0f;
        // Starting it only when silent lets the tone run on instead of restarting every frame.
        if (!s->isPlaying()) s->play();
        return;
    }
    if (s->isPlaying()) s->stop();
    s->pan = pan(a);
    // Counts scaled time, so no new beep falls due while the game is paused.
    sinceBeep_ += engine().clock().deltaTime();
    if (sinceBeep_ >= interval(a)) {
        s->playOneShot(beep);
        sinceBeep_ = 0.0f;
    }
}

}  // namespace kerb::game
