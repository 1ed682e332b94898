/*
 * Runs a panel of promotion cards of which one is switched on at a time. CloseAd swaps the current
 * card for a randomly drawn one and hides the cancel button, which CancelBtn brings back after a
 * delay; HidePanel switches off the whole object. The numbered operations all meet in openPromo,
 * which picks a link by number and hands it to the link opener. The card on show and the link
 * opened are not tied together here: adCounter plays no part in choosing the link.
 */
#include "game/ads/ad_manager_cross_promotion.h"

#include "platform/core/engine.h"
#include "platform/core/engine_error.h"
#include "platform/links/link_opener.h"

namespace kerb::game {

void Ad_Manager::describe(Describe<Ad_Manager>& d) {
    d.field("ads", &Ad_Manager::ads)
        .field("cancelBtn", &Ad_Manager::cancelBtn)
        .op("CloseAd", &Ad_Manager::CloseAd)
        .op("CancelBtn", &Ad_Manager::CancelBtn)
        .op("HidePanel", &Ad_Manager::HidePanel)
        .op("OpenPromo01", &Ad_Manager::OpenPromo01)
        .op("OpenPromo02", &Ad_Manager::OpenPromo02)
        .op("OpenPromo03", &Ad_Manager::OpenPromo03)
        .op("OpenPromo04", &Ad_Manager::OpenPromo04)
        .op("OpenPromo05", &Ad_Manager::OpenPromo05)
        .op("OpenPromo06", &Ad_Manager::OpenPromo06)
        .op("OpenPromo07", &Ad_Manager::OpenPromo07)
        .op("OpenPromo08", &Ad_Manager::OpenPromo08)
        .op("OpenPromo09", &Ad_Manager::OpenPromo09)
        .op("OpenPromo10", &Ad_Manager::OpenPromo10)
        .op("OpenPromo11", &Ad_Manager::OpenPromo11)
        .op("OpenPromo12", &Ad_Manager::OpenPromo12)
        .op("OpenPromo13", &Ad_Manager::OpenPromo13)
        .op("OpenPromo14", &Ad_Manager::OpenPromo14)
        .op("OpenPromo15", &Ad_Manager::OpenPromo15)
        .op("OpenPromo16", &Ad_Manager::OpenPromo16)
        .op("OpenPromo17", &Ad_Manager::OpenPromo17)
        .op("OpenPromo18", &Ad_Manager::OpenPromo18)
        .op("OpenPromo19", &Ad_Manager::OpenPromo19)
        .op("OpenPromo20", &Ad_Manager::OpenPromo20)
        .op("OpenPromo21", &Ad_Manager::OpenPromo21)
        .op("OpenPromo22", &Ad_Manager::OpenPromo22)
        .contract([](const Ad_Manager& m, ContractReport& report) {
            // CloseAd uses the cards and the button without null tests, so an unset entry has to
            // be caught by this contract.
            if (m.ads.empty()) report.violation("ads needs at least one promotion card");
            for (size_t i = 0; i < m.ads.size(); ++i)
                if (!m.ads[i]) report.violation("ads entry " + std::to_string(i) + " is not set");
            if (!m.cancelBtn) report.violation("cancelBtn is not set");
        });
}

// The first CloseAd switches off the card adCounter names, so the scene should begin with card 0
// as the visible one.
void Ad_Manager::start() { adCounter = 0; }

void Ad_Manager::CloseAd() {
    // Tested before anything changes, so a panel without cards keeps its cancel button and no
    // index is drawn from an empty range.
    if (ads.empty()) throw EngineError("Ad_Manager has no promotion cards");
    cancelBtn->setActive(false);
    // Kept before the draw overwrites adCounter, as the card to switch off is the previous one.
    const int old = adCounter;
    adCounter = engine().random().range(0, int(ads.size()));
    // Off first, then on: the draw may repeat the current card. With old = 1 and a new draw of 1,
    // card 1 goes off and on again and stays visible; in the reverse order it would end up hidden.
    ads.at(size_t(old))->setActive(false);
    ads.at(size_t(adCounter))->setActive(true);
    // The button hidden above returns only through this delayed call, or when CancelBtn is invoked
    // directly.
    invoke(&Ad_Manager::CancelBtn, kCancelButtonDelay);
}

void Ad_Manager::CancelBtn() { cancelBtn->setActive(true); }

void Ad_Manager::HidePanel() { gameObject().setActive(false); }

// Numbers start at 1 while links() is indexed from 0, so 0 must not be passed. With five links,
// number 5 opens links()[4], and number 6 hands the opener an empty string instead of reading past
// the end.
void Ad_Manager::openPromo(size_t number) {
    LinkOpener::openWith(engine(), number <= links().size() ? links()[number - 1] : std::string());
}

// One operation per number, because describe registers them by name and they take no argument; a
// new one needs its entry there too.
void Ad_Manager::OpenPromo01() { openPromo(1); }
void Ad_Manager::OpenPromo02() { openPromo(2); }
void Ad_Manager::OpenPromo03() { openPromo(3); }
void Ad_Manager::OpenPromo04() { openPromo(4); }
void Ad_Manager::OpenPromo05() { openPromo(5); }
void Ad_Manager::OpenPromo06() { openPromo(6); }
void Ad_Manager::OpenPromo07() { openPromo(7); }
void Ad_Manager::OpenPromo08() { openPromo(8); }
void Ad_Manager::OpenPromo09() { openPromo(9); }
void Ad_Manager::OpenPromo10() { openPromo(10); }
void Ad_Manager::OpenPromo11() { openPromo(11); }
void Ad_Manager::OpenPromo12() { openPromo(12); }
void Ad_Manager::OpenPromo13() { openPromo(13); }
void Ad_Manager::OpenPromo14() { openPromo(14); }
void Ad_Manager::OpenPromo15() { openPromo(15); }
void Ad_Manager::OpenPromo16() { openPromo(16); }
void Ad_Manager::OpenPromo17() { openPromo(17); }
void Ad_Manager::OpenPromo18() { openPromo(18); }
void Ad_Manager::OpenPromo19() { openPromo(19); }
void Ad_Manager::OpenPromo20() { openPromo(20); }
void Ad_Manager::OpenPromo21() { openPromo(21); }
void Ad_Manager::OpenPromo22() { openPromo(22); }

}  // namespace kerb::game
