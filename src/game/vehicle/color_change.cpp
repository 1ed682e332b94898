/*
 * Adds up scaled frame time and, once two seconds have passed, writes a random opaque colour to
 * the MeshRenderer that start looked up.
 */
#include "game/vehicle/color_change.h"

#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"

namespace kerb::game {

void ColorChange::describe(Describe<ColorChange>& d) {
    d.field("timer", &ColorChange::timer).contract([](const ColorChange& c, ContractReport& r) {
        if (!c.gameObject().getComponent<MeshRenderer>()) r.violation("ColorChange needs a MeshRenderer on its object");
    });
}

void ColorChange::start() { rend = gameObject().getComponent<MeshRenderer>(); }

void ColorChange::update() {
    timer += engine().clock().deltaTime();
    if (timer >= 2.0f) {
        Random& random = engine().random();
        // Drawn in separate statements because C++ leaves the evaluation order of constructor
        // arguments open.
        float red = random.value();
        float green = random.value();
        float blue = random.value();
        rend->color = Color(red, green, blue, 1.0f);
        timer = 0.0f;  // the time past 2 s is dropped
    }
}

}  // namespace kerb::game
