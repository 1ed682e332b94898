/*
 * Checks that interface text can be read against what lies behind it. The first test fixes the
 * contrast arithmetic on known colour pairs, the second how a label's panels, the world and an
 * outline enter into the measure, and the last applies that measure to the labels of both scenes.
 * A failure in the last is best read after the first two pass, since it rests on them.
 */
#include <gtest/gtest.h>

#include "game_session.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/legibility.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_color.h"
#include "platform/ui/ui_rect.h"

namespace kerb::test {
namespace {

TEST(Contrast, RatiosRunFromOneForTheSameColourToTwentyOneForBlackOnWhite) {
    struct Case {
        Color a, b;
        float ratio;
    };
    // Black on white is the largest ratio there is, (1 + 0.05) / (0 + 0.05) = 21. Each pair is
    // measured both ways round, as the order of the colours must not matter.
    for (Case c : {Case{Color(1.0f), Color(0, 0, 0, 1), 21.0f}, Case{Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.5f, 1), 1.0f},
                   Case{Color(1.0f), Color(0x76 / 255.0f, 0x76 / 255.0f, 0x76 / 255.0f, 1), 4.54f}}) {  // #767676 on white
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01f);
        EXPECT_NEAR(contrastRatio(c.b, c.a), c.ratio, 0.01f);
    }
    // Half of white plus half of black gives 0.5 in each channel, and the result is opaque because
    // the colour beneath is.
    EXPECT_EQ(over(Color(1, 1, 1, 0.5f), Color(0, 0, 0, 1)), Color(0.5f, 0.5f, 0.5f, 1.0f));
}

// White letters: on the world they are lost over a white sky; a translucent white pedal does not help; a
// dark panel or a dark outline does.
TEST(Contrast, ALabelIsMeasuredOnItsPanelsOrOnTheWorldUnlessItHasAnOutline) {
    struct Case {
        const char* what;
        std::vector<Color> panels;  // outermost first
        Color outline;
        float least, most;
    };
    const Case cases[] = {
        {"on the world", {}, {0, 0, 0, 0}, 1.0f, 1.01f},
        {"on a translucent white pedal", {{1, 1, 1, 0.35f}}, {0, 0, 0, 0}, 1.0f, 1.01f},
        {"on a dark panel", {{0.05f, 0.08f, 0.12f, 1}}, {0, 0, 0, 0}, 17.0f, 19.0f},
        {"on the world with a dark outline", {}, {0.02f, 0.02f, 0.03f, 1}, 19.0f, 21.0f},
    };
    for (const Case& c : cases) {
        Engine engine;
        GameObject* parent = nullptr;
        // Each panel becomes the child of the one before, and the label the child of the last.
        // With no panels parent stays null, so the label is a root and is measured on the world.
        for (Color panel : c.panels) {
            parent = &engine.createObject("Panel", parent);
            parent->addComponent<Image>().setColor(panel);
        }
        Text& label = engine.createObject("Label", parent).addComponent<Text>();
        label.setColor(Color(1.0f));
        label.setOutline(c.outline);
        EXPECT_GE(legibility(label), c.least) << c.what;
        EXPECT_LE(legibility(label), c.most) << c.what;
    }
}

// Every label of both shipped scenes, shown or not yet shown.
TEST(Contrast, EveryLabelOfTheShippedInterfaceStandsOutFourAndAHalfToOne) {
    GameSession session;
    Engine& engine = session.game->engine();
    for (int scene : {0, 1}) {
        engine.loadScene(scene);
        engine.frame(1.0f / 60.0f);
        for (const auto& root : engine.roots())
            for (const Text* label : root->getComponentsInChildren<Text>(true))
                if (float ratio = legibility(*label); ratio < kReadable)
                    ADD_FAILURE() << "scene " << scene << ": " << label->gameObject().path() << " \"" << label->text
                                  << "\" stands out " << ratio << ":1";
    }
}

}  // namespace
}  // namespace kerb::test
