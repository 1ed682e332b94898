/*
 * Finds a label's worst contrast by blending the images behind it over a black world and then over
 * a white one.
 */
#include "platform/ui/legibility.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_color.h"

namespace kerb {

float legibility(const Text& label) {
    std::vector<Color> layers;  // nearest first
    for (const GameObject* o = &label.gameObject(); o; o = o->parent())
        if (const Image* i = o->getComponent<Image>(); i && i->enabled() && i->color().a > 0.0f) layers.push_back(i->color());
    // The highest ratio there is, so the first pass can only keep or lower it.
    float worst = 21.0f;
    for (Color world : {Color(0, 0, 0, 1), Color(1, 1, 1, 1)}) {
        Color backdrop = world;
        // Starts from the farthest ancestor, because each image is drawn over those of the objects
        // above it in the tree.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) backdrop = over(*it, backdrop);
        if (label.outline().a > 0.0f) backdrop = over(label.outline(), backdrop);
        // Letters may be see-through, so their colour is blended with the backdrop before the two
        // are compared.
        worst = std::min(worst, contrastRatio(over(label.color(), backdrop), backdrop));
    }
    return worst;
}

}  // namespace kerb
