#pragma once
#include "platform/core/behaviour.h"

namespace kerb::game {

// Shows and hides the native ad panel from buttons.
class hideShowNative : public Behaviour<hideShowNative> {
public:
    static constexpr const char* kType = "hideShowNative";
    static void describe(Describe<hideShowNative>& d);

    Handle<GameObject> nativeadObject;  // the panel

    void show();
    void Hide();
};

}  // namespace kerb::game
