/*
 * Reports the finish by raising isComplete on the level controller, whose update then runs the
 * completion.
 */
#include "game/level/finishpoint.h"

#include "game/level/g_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace kerb::game {

void Finishpoint::describe(Describe<Finishpoint>& d) {
    d.contract([](const Finishpoint& f, ContractReport& r) {
        if (!f.gameObject().getComponent<AudioSource>())
            r.violation("Finishpoint needs an AudioSource on " + f.gameObject().path());
    });
}

void Finishpoint::start() { playsound = gameObject().getComponent<AudioSource>(); }

void Finishpoint::onTriggerEnter(Component&) {
    playsound->play();
    G_manager::Instance()->isComplete = true;
    // Removal is delayed because the sound plays from a source on this same object, which is
    // destroyed with it.
    invoke(&Finishpoint::destroyfinishpoint, 2.0f);
}

void Finishpoint::destroyfinishpoint() { engine().destroy(gameObject()); }

}  // namespace kerb::game
