/*
 * Plays a sound and marks the level failed when something enters the trigger, using one
 * session-wide source handle that start() must fill first.
 */
#include "game/level/water_collision.h"

#include "game/level/g_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace kerb::game {

void Water_collision::describe(Describe<Water_collision>& d) {
    // start() stores whatever it finds and onTriggerEnter plays it unchecked, so the contract
    // demands the source.
    d.contract([](const Water_collision& w, ContractReport& r) {
        if (!w.gameObject().getComponent<AudioSource>())
            r.violation("Water_collision needs an AudioSource on " + w.gameObject().path());
    });
}

void Water_collision::start() { playsound() = gameObject().getComponent<AudioSource>(); }

void Water_collision::onTriggerEnter(Component&) {
    playsound()->play();
    G_manager::Instance()->isLevelFailed = true;
}

}  // namespace kerb::game
