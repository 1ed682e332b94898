#pragma once

namespace kerb {
class TypeRegistry;
}

namespace kerb::game {

// Menumanager, ScrollbarIncrementer, MyAudioSettings, PlaySound.
void registerMenuComponents(TypeRegistry& registry);

}  // namespace kerb::game
