/*
 * Adds the menu's component types to the type registry in a single call, so whoever sets up the
 * registry needs none of their headers; a new menu component needs its include and its own add
 * line here.
 */
#include "game/menu/menu_components.h"

#include "game/menu/binding_row.h"
#include "game/menu/level_record.h"
#include "game/menu/menumanager.h"
#include "game/menu/my_audio_settings.h"
#include "game/menu/play_sound.h"
#include "game/menu/scrollbar_incrementer.h"
#include "game/menu/settings_page.h"
#include "game/menu/settings_row.h"
#include "platform/core/type_registry.h"

namespace kerb::game {

void registerMenuComponents(TypeRegistry& registry) {
    registry.add<Menumanager>();
    registry.add<ScrollbarIncrementer>();
    registry.add<MyAudioSettings>();
    registry.add<LevelRecord>();
    registry.add<PlaySound>();
    registry.add<SettingsRow>();
    registry.add<SettingsPage>();
    registry.add<BindingRow>();
}

}  // namespace kerb::game
