#pragma once
#include <string>

#include "platform/core/behaviour.h"

namespace kerb {

// A text label drawn in its rect. Colour channels are kept within 0..1.
class Text : public Behaviour<Text> {
public:
    static constexpr const char* kType = "Text";
    static void describe(Describe<Text>& d);

    // Where the text sits in its rect.
    enum Alignment {
        UpperLeft = 0, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight,
    };

    std::string text;
    // Where the text comes from: its key in the string table, which sets `text` when the label is created.
    std::string key;
    int fontSize = 14;
    int alignment = UpperLeft;

    void awake() override;

    Color color() const;
    void setColor(Color c);
    // A rim drawn round every letter so the label reads on anything behind it (the world); alpha 0: none.
    Color outline() const;
    void setOutline(Color c);

private:
    Color color_{0.0f, 0.0f, 0.0f, 1.0f};
    Color outline_{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace kerb
