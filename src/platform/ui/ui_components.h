#pragma once

namespace kerb {

class TypeRegistry;

// Canvas, UiRect, Image, RawImage, Text, Slider, Scrollbar, Button, Mask.
void registerUiComponents(TypeRegistry& registry);

}  // namespace kerb
