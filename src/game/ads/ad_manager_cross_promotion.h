#pragma once
#include <string>
#include <vector>

#include "game/session/game_session.h"
#include "platform/core/behaviour.h"

namespace kerb::game {

// Ad_Manager: the cross-promotion panel for the maker's other games. One promotion card shows at a
// time; closing it brings up a card drawn at random (possibly the same one) and the cancel button comes
// back a moment later. The 22 link operations open the store pages of the settings' cross-promotion list.
// Everything here is driven by the panel's own controls.
class Ad_Manager : public Behaviour<Ad_Manager> {
public:
    static constexpr const char* kType = "Ad_Manager";
    static void describe(Describe<Ad_Manager>& d);

    // The 22 addresses of OpenPromo01 to OpenPromo22, in order, filled from the settings when the game
    // starts (kept in the GameSession). An address missing from the list opens nothing (the opener logs
    // the empty address).
    static std::vector<std::string>& links() { return GameSession::current().promoLinks; }
    static constexpr size_t kLinks = 22;
    // How long, in scaled seconds, the cancel button stays away after a card is closed.
    static constexpr float kCancelButtonDelay = 0.02f;

    std::vector<Handle<GameObject>> ads;  // the promotion cards; at least one
    Handle<GameObject> cancelBtn;

    void start() override;

    void CloseAd();
    void CancelBtn();
    // The panel's close control: the panel goes away for this visit of the menu.
    void HidePanel();

    void OpenPromo01();
    void OpenPromo02();
    void OpenPromo03();
    void OpenPromo04();
    void OpenPromo05();
    void OpenPromo06();
    void OpenPromo07();
    void OpenPromo08();
    void OpenPromo09();
    void OpenPromo10();
    void OpenPromo11();
    void OpenPromo12();
    void OpenPromo13();
    void OpenPromo14();
    void OpenPromo15();
    void OpenPromo16();
    void OpenPromo17();
    void OpenPromo18();
    void OpenPromo19();
    void OpenPromo20();
    void OpenPromo21();
    void OpenPromo22();

    // The index in `ads` of the card shown now.
    int shownCard() const { return adCounter; }

private:
    // Opens the address of link `number` (1 to 22).
    void openPromo(size_t number);

    int adCounter = 0;
};

}  // namespace kerb::game
