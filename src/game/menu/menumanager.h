#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/session/game_session.h"
#include "platform/content/settings.h"
#include "platform/core/behaviour.h"

namespace kerb {
class AudioSource;
class Image;
class Text;
}  // namespace kerb

namespace kerb::game {

// The menu scene's controller: the first-run reward panel, the main menu, the garage (the bus
// carousel with its stat bars, prices and purchases), the level list, the settings panel, the quit
// dialog, the loading overlay and the outgoing links. It talks to the gameplay scene only through the
// preference store and the class-wide hand-over flags.
class Menumanager : public Behaviour<Menumanager> {
public:
    static constexpr const char* kType = "Menumanager";
    static void describe(Describe<Menumanager>& d);

    // The two values of the "Sound" and "Music" keys.
    static constexpr int ON = 0;
    static constexpr int OFF = 1;
    // Class-wide; they live in the GameSession.
    // When true at menu start, the garage opens at once. Play and BackToSelection clear it.
    static bool& isLevelSelection() { return GameSession::current().isLevelSelection; }
    // Hand-over from the gameplay scene, set just before it loads the menu: `next` opens the garage,
    // `main` the main menu. Each is cleared once honoured, on the menu's first frame.
    static bool& next() { return GameSession::current().next; }
    static bool& main() { return GameSession::current().main; }
    // Outgoing addresses, filled from the settings when the game starts: the privacy page, the game's
    // store page, the share page (which already carries the store page), the developer page, and the
    // other games' pages opened by AdLink1 and AdLink2 (menuPromoPages).
    static Settings::Links& links() { return GameSession::current().links; }

    Handle<AudioSource> musicSource;
    Handle<GameObject> mainmenu;
    Handle<GameObject> planeSelection;
    Handle<GameObject> planemodel;  // the garage's bus display, shown and hidden with the garage panel
    Handle<GameObject> levelSelection;
    Handle<GameObject> SettingsPanel;
    Handle<GameObject> QuitOptions;
    Handle<GameObject> Claim_panel;
    Handle<GameObject> Loading;
    Handle<AudioSource> clickSource;
    // Lock overlays of the level list: entry i covers level i + 2.
    std::vector<Handle<GameObject>> LockLevels;
    // The bus models; index = bus number.
    std::vector<Handle<GameObject>> planes;
    // Entry 0 shown while on, entry 1 while off.
    std::vector<Handle<GameObject>> soundOnOff;
    std::vector<Handle<GameObject>> musicOnOff;
    // Decimal integer prices; index = bus number.
    std::vector<std::string> vehiclePrices;
    Handle<GameObject> buyButton;
    Handle<GameObject> displayMessageText;  // not enough cash
    Handle<GameObject> displayCashText;     // the shown bus is not owned
    Handle<Image> Handling;
    Handle<Image> Speed;
    Handle<Image> Acceleration;
    Handle<Text> vehiclePricePlaceHolder;
    Handle<Text> cashPlaceHolder;
    Handle<GameObject> claimsound;  // plays by being shown
    bool isnext = false;            // one-shot guard of the `next` hand-over
    bool ismenu = false;            // one-shot guard of the `main` hand-over
    Handle<AudioSource> BtnSound;
    std::string bundleID;
    // Marks on the settings panel's control-mode choices, shown on the chosen one: buttons, tilt,
    // steering wheel (control mode 1, 2, 3). May be empty.
    std::vector<Handle<GameObject>> controlModeMarks;
    // Shown for a while when a locked level is pressed, saying which level opens the rest. May be unset.
    Handle<GameObject> lockedLevelMessage;
    Handle<Text> lockedLevelText;
    // Shown, with the reason in its text, when this run's progress cannot be saved.
    Handle<GameObject> saveNotice;
    Handle<Text> saveNoticeText;

    void start() override;
    void update() override;

    // Main menu, hand-over and garage.
    void fornextbutton();
    void formenubutton();
    void updateVehicleStats(int veh);
    void updateCashOptions(int veh);
    void planeselection(int option);
    void buyVehicle();
    void Play();
    void UnLockingLevels();
    void EndMessage();
    void disappearMessage();
    void LessCashMsg();
    void claim_car();
    void Disappear_claimpanel();
    void Notnow();

    // Level list, settings, quit dialog and links.
    void Setting();
    void BackSettings();
    void BackLevel();
    void BackToSelection();
    void Exit();
    void Yes();
    void No();
    void Steering();
    void Tilt();
    void Manual();
    void switchSoundStatus();
    void switchMusicStatus();
    void levelselection(int levels);
    // A press on the lock of level `levels` + 1.
    void LockedLevel(int levels);
    void hideLockedLevel();
    void DeleyMethod();
    void privicy();
    void AdLink1();
    void AdLink2();
    void Share();
    void MoreApps();
    void Rateus();

    // The bus shown in the garage, 0..3.
    int shownVehicle() const { return vehicleCounter; }

private:
    void click();
    // Hides one panel and shows another in its place.
    void swapPanels(const Handle<GameObject>& hide, const Handle<GameObject>& show);
    // Switches a "Sound"/"Music" key between ON and OFF, with its status and indicator; true when now on.
    bool flip(std::string_view key, int& status, const std::vector<Handle<GameObject>>& indicator, const char* field);
    void refreshGarage();
    // The latest choice wins: it alone is handed to the level, kept in the store and marked as chosen.
    void chooseControlMode(int mode);
    void showControlMode(int mode);
    std::string promoPage(size_t index) const;
    void openLink(const std::string& address);

    int soundStatus = 0;
    int musicStatus = 0;
    int vehicleCounter = 0;
};

}  // namespace kerb::game
