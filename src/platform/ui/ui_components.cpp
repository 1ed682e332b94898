/*
 * Adds the interface's component types to the type registry in one call; a new component class
 * needs its header included above and its own add line below to be registered with them.
 */
#include "platform/ui/ui_components.h"

#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace kerb {

void registerUiComponents(TypeRegistry& registry) {
    registry.add<Canvas>();
    registry.add<UiRect>();
    registry.add<Image>();
    registry.add<RawImage>();
    registry.add<Text>();
    registry.add<Slider>();
    registry.add<Scrollbar>();
    registry.add<Button>();
    registry.add<Mask>();
    registry.add<ScrollView>();
}

}  // namespace kerb
