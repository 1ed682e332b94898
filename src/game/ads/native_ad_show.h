#pragma once
#include "game/ads/native_ad_panel.h"
#include "platform/core/behaviour.h"

namespace kerb::game {

// On the native ad panel: the first frame that finds a fresh ad at the NativeAdLoader puts it on the
// panel. Hiding the panel (disabling this component) asks for the next ad, so that one is loading
// before the panel is shown again.
class NativeAdShow : public Behaviour<NativeAdShow>, public NativeAdPanel {
public:
    static constexpr const char* kType = "NativeAdShow";
    static void describe(Describe<NativeAdShow>& d);

    void update() override;
    void onDisable() override;
};

}  // namespace kerb::game
