/*
 * Tests the cross-promotion panel: closing it draws the next card at random and hides the cancel
 * button for a short, scaled delay, and each promotion operation opens one address from a shared
 * list. The fixture adds a link opener that only logs, and buildPanel assembles a panel with a
 * chosen number of cards. The tests then step frames and read the active flags or the log.
 */
#include <gtest/gtest.h>

#include "game/ads/ads_game_fixture.h"
#include "platform/core/random.h"
#include "platform/links/link_opener.h"

namespace kerb::test {
namespace {

using game::Ad_Manager;

class CrossPromotionTest : public AdGameTest {
protected:
    CrossPromotionTest() {
        LinkOpenerConfig headless;
        // Opened addresses become log lines that the tests can compare, and no browser is started.
        headless.headless = true;
        engine.addSystem(std::make_unique<LinkOpener>(headless));
    }

    // The panel with `cards` cards, card 0 shown, and its cancel button shown.
    Ad_Manager& buildPanel(size_t cards) {
        Engine::Batch batch(engine);
        GameObject& panel = engine.createObject("PromoPanel");
        Ad_Manager& m = panel.addComponent<Ad_Manager>();
        for (size_t i = 0; i < cards; ++i) {
            GameObject& card = engine.createObject("Card" + std::to_string(i), &panel);
            card.setActive(i == 0);
            m.ads.push_back(card);
        }
        m.cancelBtn = engine.createObject("Cancel", &panel);
        return m;
    }

    // Reads the cards' own active flags instead of trusting shownCard(), so two visible cards, or
    // none, would be noticed.
    static std::vector<size_t> shownCards(const Ad_Manager& m) {
        std::vector<size_t> shown;
        for (size_t i = 0; i < m.ads.size(); ++i)
            if (m.ads[i]->activeSelf()) shown.push_back(i);
        return shown;
    }
};

// With a single card the draw can only give card 0, so the closed card comes straight back. The
// frames last 0.01 s: after one the cancel button is still hidden, after the second the 0.02 s
// have passed.
TEST_F(CrossPromotionTest, WithOneCardClosingShowsItAgainAndTheCancelButtonReturnsAfterTwoHundredthsOfASecond) {
    Ad_Manager& m = buildPanel(1);
    frames(1, 0.01f);

    m.CloseAd();
    EXPECT_EQ(shownCards(m), std::vector<size_t>{0});
    EXPECT_FALSE(m.cancelBtn->activeSelf());
    frames(1, 0.01f);
    EXPECT_FALSE(m.cancelBtn->activeSelf());
    frames(1, 0.01f);
    EXPECT_TRUE(m.cancelBtn->activeSelf());
}

TEST_F(CrossPromotionTest, TheCancelDelayCountsScaledTime) {
    Ad_Manager& m = buildPanel(1);
    frames(1);
    engine.clock().setTimeScale(0.0001f);

    m.CloseAd();
    // 0.02 / 0.0001 gives 200 frames of one second. The button is still hidden after 199, and the
    // check at 201 leaves a frame for rounding.
    frames(199, 1.0f);
    EXPECT_FALSE(m.cancelBtn->activeSelf());
    frames(2, 1.0f);
    EXPECT_TRUE(m.cancelBtn->activeSelf()) << "0.02 scaled seconds are 200 real seconds at this time scale";
}

TEST_F(CrossPromotionTest, EachCloseShowsTheCardDrawnFromTheSharedRandomGenerator) {
    Ad_Manager& m = buildPanel(4);
    engine.random().setSeed(7);
    // A second generator with the same seed predicts the draws. This holds only if each close
    // takes exactly one number and nothing else, the frame below included, draws from the engine's
    // generator.
    Random expected(7);
    frames(1);

    for (int close = 0; close < 12; ++close) {
        m.CloseAd();
        const int drawn = expected.range(0, 4);
        EXPECT_EQ(m.shownCard(), drawn);
        // The same card may be drawn twice running; it must then stay visible, not be hidden as
        // the old card.
        EXPECT_EQ(shownCards(m), std::vector<size_t>{size_t(drawn)}) << "the old card is hidden, the drawn one shown";
    }
}

TEST_F(CrossPromotionTest, EveryPromotionOperationOpensItsOwnAddressAndTheLastOneTheEmptyOne) {
    // Fills the first kLinks - 1 places, and the empty address goes last. The list is static and
    // read from index 0 below, so it has to be empty before this loop.
    for (size_t i = 1; i < Ad_Manager::kLinks; ++i)
        Ad_Manager::links().push_back("https://store.kerbside.example/apps/details?id=promo" + std::to_string(i));
    Ad_Manager::links().push_back("");
    Ad_Manager& m = buildPanel(1);

    for (size_t i = 1; i <= Ad_Manager::kLinks; ++i) {
        const size_t mark = Log::lines().size();
        // Operation names have two digits and count from 1: OpenPromo09 opens links()[8] and
        // OpenPromo10 opens links()[9].
        call(m, (i < 10 ? "OpenPromo0" : "OpenPromo") + std::to_string(i));
        const std::string expected =
            i < Ad_Manager::kLinks ? "open " + Ad_Manager::links()[i - 1] : "open: empty address, nothing opened";
        EXPECT_EQ(linesSince(mark), std::vector<std::string>{expected}) << "OpenPromo" << i;
    }
}

std::vector<std::string> contractViolations(const Ad_Manager& m) {
    ContractReport report;
    for (const ContractCheck& rule : Ad_Manager::staticType().contract) rule(m, report);
    return report.violations();
}

TEST_F(CrossPromotionTest, ThePanelNeedsACardAndACancelButton) {
    EXPECT_EQ(contractViolations(buildPanel(2)), std::vector<std::string>{});
    Ad_Manager& empty = buildPanel(0);
    // buildPanel always makes a cancel button, so the handle is cleared to break the second rule
    // too.
    empty.cancelBtn = {};
    EXPECT_EQ(contractViolations(empty),
              (std::vector<std::string>{"ads needs at least one promotion card", "cancelBtn is not set"}));

    // Announced before the call, which is meant to log one engine error.
    expectedErrors = 1;
    // Set again so that the missing cards are the only thing left for CloseAd to fail on. The
    // guard turns that failure into a log line with the component, the object's path and the
    // operation.
    empty.cancelBtn = engine.createObject("Cancel");
    engine.guard(empty, "CloseAd", [&] { empty.CloseAd(); });
    EXPECT_TRUE(
        Log::contains("engine error in Ad_Manager on /PromoPanel during CloseAd: Ad_Manager has no promotion cards"));
}

}  // namespace
}  // namespace kerb::test
