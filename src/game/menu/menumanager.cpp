#include "game/menu/menumanager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "game/ads/ad_manager.h"
#include "game/level/cash.h"
#include "game/level/pref_keys.h"
#include "game/menu/preferences.h"
#include "game/menu/sound_setting.h"
#include "game/session/strings.h"
#include "game/vehicle/bus_preset.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/links/link_opener.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace kerb::game {
namespace {

// Every level but the first has a lock overlay; level 1 is always open.
constexpr size_t kLockOverlays = kLevels - 1;
constexpr int kGameplayScene = 1;
constexpr float kMessageSeconds = 3.0f;
constexpr float kClaimPanelSeconds = 1.0f;
constexpr int kStartingCash = 100;
// Control modes as the level's own choice numbers them.
constexpr int kButtonsMode = 1;
constexpr int kTiltMode = 2;
constexpr int kSteeringWheelMode = 3;
constexpr size_t kControlModes = 3;

void setActive(const Handle<GameObject>& object, bool active) { object->setActive(active); }

// Entry `index` of a list of scene objects; a list shorter than the scene contract asks for is reported
// instead of being read past its end.
GameObject& entry(const std::vector<Handle<GameObject>>& list, size_t index, const char* field) {
    if (index >= list.size())
        throw EngineError(std::string(field) + " has no entry " + std::to_string(index) + " (it has " +
                          std::to_string(list.size()) + ")");
    return *list[index];
}

// Shows `on` (entry 0) or `off` (entry 1) of a two-entry indicator.
void showIndicator(const std::vector<Handle<GameObject>>& indicator, bool on, const char* field) {
    entry(indicator, 1, field).setActive(!on);
    entry(indicator, 0, field).setActive(on);
}

// A bus's price: a decimal integer, never negative, so no purchase can raise the balance.
std::optional<int> parsePrice(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty() || value < 0) return std::nullopt;
    return value;
}

void askAds(void (AdManager::*request)()) {
    // The orchestrator survives scene loads once created; without one there are no ads to ask for.
    if (AdManager* ads = AdManager::Instance().get()) (ads->*request)();
}

}  // namespace

void Menumanager::describe(Describe<Menumanager>& d) {
    d.field("musicSource", &Menumanager::musicSource)
        .field("mainmenu", &Menumanager::mainmenu)
        .field("planeSelection", &Menumanager::planeSelection)
        .field("planemodel", &Menumanager::planemodel)
        .field("levelSelection", &Menumanager::levelSelection)
        .field("SettingsPanel", &Menumanager::SettingsPanel)
        .field("QuitOptions", &Menumanager::QuitOptions)
        .field("Claim_panel", &Menumanager::Claim_panel)
        .field("Loading", &Menumanager::Loading)
        .field("clickSource", &Menumanager::clickSource)
        .field("LockLevels", &Menumanager::LockLevels)
        .field("planes", &Menumanager::planes)
        .field("soundOnOff", &Menumanager::soundOnOff)
        .field("musicOnOff", &Menumanager::musicOnOff)
        .field("vehiclePrices", &Menumanager::vehiclePrices)
        .field("buyButton", &Menumanager::buyButton)
        .field("displayMessageText", &Menumanager::displayMessageText)
        .field("displayCashText", &Menumanager::displayCashText)
        .field("Handling", &Menumanager::Handling)
        .field("Speed", &Menumanager::Speed)
        .field("Acceleration", &Menumanager::Acceleration)
        .field("vehiclePricePlaceHolder", &Menumanager::vehiclePricePlaceHolder)
        .field("cashPlaceHolder", &Menumanager::cashPlaceHolder)
        .field("claimsound", &Menumanager::claimsound)
        .field("isnext", &Menumanager::isnext)
        .field("ismenu", &Menumanager::ismenu)
        .field("BtnSound", &Menumanager::BtnSound)
        .field("bundleID", &Menumanager::bundleID)
        .field("controlModeMarks", &Menumanager::controlModeMarks)
        .field("lockedLevelMessage", &Menumanager::lockedLevelMessage)
        .field("lockedLevelText", &Menumanager::lockedLevelText)
        .field("saveNotice", &Menumanager::saveNotice)
        .field("saveNoticeText", &Menumanager::saveNoticeText)
        .op("fornextbutton", &Menumanager::fornextbutton)
        .op("formenubutton", &Menumanager::formenubutton)
        .op("updateVehicleStats", &Menumanager::updateVehicleStats)
        .op("updateCashOptions", &Menumanager::updateCashOptions)
        .op("planeselection", &Menumanager::planeselection)
        .op("buyVehicle", &Menumanager::buyVehicle)
        .op("Play", &Menumanager::Play)
        .op("UnLockingLevels", &Menumanager::UnLockingLevels)
        .op("EndMessage", &Menumanager::EndMessage)
        .op("disappearMessage", &Menumanager::disappearMessage)
        .op("LessCashMsg", &Menumanager::LessCashMsg)
        .op("claim_car", &Menumanager::claim_car)
        .op("Disappear_claimpanel", &Menumanager::Disappear_claimpanel)
        .op("Notnow", &Menumanager::Notnow)
        .op("Setting", &Menumanager::Setting)
        .op("BackSettings", &Menumanager::BackSettings)
        .op("BackLevel", &Menumanager::BackLevel)
        .op("BackToSelection", &Menumanager::BackToSelection)
        .op("Exit", &Menumanager::Exit)
        .op("Yes", &Menumanager::Yes)
        .op("No", &Menumanager::No)
        .op("Steering", &Menumanager::Steering)
        .op("Tilt", &Menumanager::Tilt)
        .op("Manual", &Menumanager::Manual)
        .op("switchSoundStatus", &Menumanager::switchSoundStatus)
        .op("switchMusicStatus", &Menumanager::switchMusicStatus)
        .op("levelselection", &Menumanager::levelselection)
        .op("LockedLevel", &Menumanager::LockedLevel)
        .op("DeleyMethod", &Menumanager::DeleyMethod)
        .op("privicy", &Menumanager::privicy)
        .op("AdLink1", &Menumanager::AdLink1)
        .op("AdLink2", &Menumanager::AdLink2)
        .op("Share", &Menumanager::Share)
        .op("MoreApps", &Menumanager::MoreApps)
        .op("Rateus", &Menumanager::Rateus)
        .contract([](const Menumanager& m, ContractReport& report) {
            auto required = [&](bool set, const char* field) {
                if (!set) report.violation(std::string(field) + " is not set");
            };
            required(bool(m.musicSource), "musicSource");
            required(bool(m.mainmenu), "mainmenu");
            required(bool(m.planeSelection), "planeSelection");
            required(bool(m.planemodel), "planemodel");
            required(bool(m.levelSelection), "levelSelection");
            required(bool(m.SettingsPanel), "SettingsPanel");
            required(bool(m.QuitOptions), "QuitOptions");
            required(bool(m.Claim_panel), "Claim_panel");
            required(bool(m.Loading), "Loading");
            required(bool(m.buyButton), "buyButton");
            required(bool(m.displayMessageText), "displayMessageText");
            required(bool(m.displayCashText), "displayCashText");
            required(bool(m.Handling), "Handling");
            required(bool(m.Speed), "Speed");
            required(bool(m.Acceleration), "Acceleration");
            required(bool(m.vehiclePricePlaceHolder), "vehiclePricePlaceHolder");
            required(bool(m.cashPlaceHolder), "cashPlaceHolder");
            required(bool(m.claimsound), "claimsound");
            required(bool(m.BtnSound), "BtnSound");
            required(bool(m.saveNotice), "saveNotice");
            required(bool(m.saveNoticeText), "saveNoticeText");
            auto list = [&](const std::vector<Handle<GameObject>>& l, const char* field, size_t least, bool exact) {
                if (exact ? l.size() != least : l.size() < least)
                    report.violation(std::string(field) + " needs " + (exact ? "" : "at least ") + std::to_string(least) +
                                     " entries, has " + std::to_string(l.size()));
                for (size_t i = 0; i < l.size(); ++i)
                    if (!l[i]) report.violation(std::string(field) + " entry " + std::to_string(i) + " is not set");
            };
            list(m.LockLevels, "LockLevels", kLockOverlays, false);
            list(m.planes, "planes", kBuses, true);
            list(m.soundOnOff, "soundOnOff", 2, true);
            list(m.musicOnOff, "musicOnOff", 2, true);
            if (!m.controlModeMarks.empty()) list(m.controlModeMarks, "controlModeMarks", kControlModes, true);
            // The carousel only hides the bus it leaves and shows the one it enters, and starts at bus 0.
            for (size_t i = 0; i < m.planes.size(); ++i)
                if (GameObject* bus = m.planes[i].get(); bus && bus->activeSelf() != (i == 0))
                    report.violation("planes entry " + std::to_string(i) + (i == 0 ? " must be shown" : " must be hidden"));
            if (m.vehiclePrices.size() != size_t(kBuses))
                report.violation("vehiclePrices needs " + std::to_string(kBuses) + " entries, has " +
                                 std::to_string(m.vehiclePrices.size()));
            for (size_t i = 0; i < m.vehiclePrices.size(); ++i)
                if (!parsePrice(m.vehiclePrices[i]))
                    report.violation("vehiclePrices entry " + std::to_string(i) +
                                     " is not a price (a decimal integer, 0 or more): \"" + m.vehiclePrices[i] + "\"");
        });
}

// ---------------------------------------------------------------- start and frame

void Menumanager::start() {
    askAds(&AdManager::Google_Hide_Banner);
    isnext = true;
    ismenu = true;
    PreferenceStore& store = preferences(engine());
    // The player must know before playing that what they earn now will be lost.
    const bool saving = store.notSaving().empty();
    if (!saving) saveNoticeText->text = strings(engine()).format("menu.not_saving", {{"reason", store.notSaving()}});
    setActive(saveNotice, !saving);
    // One line for whoever watches the log (the browser build's test reads it from the page's console).
    Log::line("menu: cash " + std::to_string(store.readInt(PrefKeys::Cash)) +
              (store.readInt(PrefKeys::claimcar) == 1 ? ", starting reward claimed" : ", starting reward not claimed"));
    if (store.readInt(PrefKeys::claimcar) == 1) {
        setActive(Claim_panel, false);
        setActive(mainmenu, true);
    } else {
        // The reward panel is the one panel in front until it is claimed or put off.
        setActive(Claim_panel, true);
        setActive(mainmenu, false);
    }
    if (store.hasKey(PrefKeys::FirstTime)) {
        if (store.readInt(PrefKeys::Music) == OFF) {
            musicSource->setEnabled(false);
            musicStatus = OFF;
            showIndicator(musicOnOff, false, "musicOnOff");
        }
        // Sound off silences the menu music too, whatever "Music" holds.
        if (store.readInt(PrefKeys::Sound) == OFF) {
            musicSource->setEnabled(false);
            soundStatus = OFF;
            showIndicator(soundOnOff, false, "soundOnOff");
        }
    } else {
        store.writeInt(PrefKeys::FirstTime, 1);
        store.writeInt(PrefKeys::Sound, ON);
        store.writeInt(PrefKeys::Music, ON);
        soundStatus = ON;
        musicStatus = ON;
    }
    // Sound off stays off across restarts and levels: the menu no longer unpauses a silenced game.
    applySoundSetting(store);
    // The control mode chosen in an earlier run is the one the levels get.
    int mode = store.readInt(PrefKeys::ControlMode);
    if (mode >= kButtonsMode && mode <= kSteeringWheelMode) chooseControlMode(mode);
    if (isLevelSelection()) Play();
    UnLockingLevels();
    engine().clock().setTimeScale(1.0f);
    setActive(Loading, false);
}

void Menumanager::update() {
    // Escape (the phone's back key) on the main menu asks whether to quit. A run without input has none.
    const auto* input = engine().system<InputSystem>();
    if (input && input->escapePressed() && mainmenu->activeInHierarchy()) {
        setActive(mainmenu, false);
        setActive(QuitOptions, true);
    }
    if (next()) fornextbutton();
    if (main()) formenubutton();
}

void Menumanager::fornextbutton() {
    if (!isnext) return;
    // The garage the player comes back to is the panel in front; the reward waits for the next start.
    setActive(Claim_panel, false);
    setActive(planeSelection, true);
    setActive(planemodel, true);
    setActive(mainmenu, false);
    setActive(levelSelection, false);
    refreshGarage();
    next() = false;
    isnext = false;
}

void Menumanager::formenubutton() {
    if (!ismenu) return;
    setActive(planeSelection, false);
    setActive(planemodel, false);
    // An unclaimed reward stays in front; dismissing it shows the main menu.
    setActive(mainmenu, !Claim_panel->activeSelf());
    setActive(levelSelection, false);
    refreshGarage();
    main() = false;
    ismenu = false;
}

// ---------------------------------------------------------------- garage

void Menumanager::updateVehicleStats(int veh) {
    if (veh < 0 || veh >= kBuses) return;
    // The ratings live with the presets they describe, so the bars always tell how the bus drives.
    const BusPreset stats = BusPreset::forBus(veh);
    Speed->setFillAmount(stats.speedRating);
    Handling->setFillAmount(stats.handlingRating);
    Acceleration->setFillAmount(stats.accelerationRating);
}

void Menumanager::updateCashOptions(int veh) {
    if (veh < 0 || size_t(veh) >= vehiclePrices.size())
        throw EngineError("vehiclePrices has no price for bus " + std::to_string(veh));
    PreferenceStore& store = preferences(engine());
    vehiclePricePlaceHolder->text = vehiclePrices[size_t(veh)];
    cashPlaceHolder->text = std::to_string(store.readInt(PrefKeys::Cash));
    setActive(buyButton, store.readInt(PrefKeys::Vehicle(veh)) == 0 && vehicleCounter != 0);
}

void Menumanager::planeselection(int option) {
    click();
    PreferenceStore& store = preferences(engine());
    switch (option) {
    case 0:
    case 1: {
        setActive(displayMessageText, false);
        setActive(planemodel, true);
        int shown = option == 0 ? (vehicleCounter == 0 ? kBuses - 1 : vehicleCounter - 1)
                                : (vehicleCounter == kBuses - 1 ? 0 : vehicleCounter + 1);
        int left = vehicleCounter;
        vehicleCounter = shown;
        entry(planes, size_t(left), "planes").setActive(false);
        entry(planes, size_t(shown), "planes").setActive(true);
        refreshGarage();
        break;
    }
    case 2:
        // Bus 0 is free and has no ownership key.
        if (vehicleCounter == 0 || store.readInt(PrefKeys::Vehicle(vehicleCounter)) == 1) {
            setActive(planeSelection, false);
            setActive(planemodel, false);
            setActive(levelSelection, true);
            store.writeInt(PrefKeys::SelectedVehicle, vehicleCounter);
            return;
        }
        setActive(displayMessageText, false);
        setActive(displayCashText, true);
        invoke(&Menumanager::EndMessage, kMessageSeconds);
        break;
    case 3:
        setActive(displayMessageText, false);
        setActive(planeSelection, false);
        setActive(planemodel, false);
        setActive(mainmenu, true);
        refreshGarage();
        break;
    default:
        break;
    }
}

void Menumanager::buyVehicle() {
    click();
    PreferenceStore& store = preferences(engine());
    if (size_t(vehicleCounter) >= vehiclePrices.size())
        throw EngineError("vehiclePrices has no price for bus " + std::to_string(vehicleCounter));
    const std::string& priceText = vehiclePrices[size_t(vehicleCounter)];
    std::optional<int> price = parsePrice(priceText);
    // A price the scene got wrong abandons the purchase before anything is stored.
    if (!price)
        throw EngineError("vehiclePrices entry " + std::to_string(vehicleCounter) +
                          " is not a price (a decimal integer, 0 or more): \"" + priceText + "\"");
    if (store.readInt(PrefKeys::Cash) < *price) {
        setActive(displayCashText, false);
        setActive(displayMessageText, true);
        invoke(&Menumanager::disappearMessage, kMessageSeconds);
        return;
    }
    store.writeInt(PrefKeys::Vehicle(vehicleCounter), 1);
    store.writeInt(PrefKeys::Cash, cashPlus(store.readInt(PrefKeys::Cash), -int64_t{*price}));
    updateCashOptions(vehicleCounter);
    updateVehicleStats(vehicleCounter);
}

void Menumanager::Play() {
    click();
    setActive(mainmenu, false);
    setActive(planeSelection, true);
    setActive(planemodel, true);
    refreshGarage();
    isLevelSelection() = false;
}

void Menumanager::UnLockingLevels() {
    for (size_t i = 0; i < std::min(kLockOverlays, LockLevels.size()); ++i) entry(LockLevels, i, "LockLevels").setActive(true);
    // "LockLevel" is outside input: below 0 hides nothing, past the list's end hides it all and stops there.
    PreferenceStore& store = preferences(engine());
    for (size_t i = 0; int64_t(i) < store.readInt(PrefKeys::LockLevel) && i < LockLevels.size(); ++i)
        entry(LockLevels, i, "LockLevels").setActive(false);
}

void Menumanager::EndMessage() { setActive(displayCashText, false); }

void Menumanager::disappearMessage() { setActive(displayMessageText, false); }

void Menumanager::LessCashMsg() { disappearMessage(); }

// ---------------------------------------------------------------- reward panel

void Menumanager::claim_car() {
    click();
    PreferenceStore& store = preferences(engine());
    if (!store.hasKey(PrefKeys::claimcar)) {
        store.writeInt(PrefKeys::claimcar, 1);
        store.writeInt(PrefKeys::get_claim, 1);
        // The reward adds to what the player has: a level completed before claiming is not lost.
        store.writeInt(PrefKeys::Cash, cashPlus(store.readInt(PrefKeys::Cash), kStartingCash));
        setActive(claimsound, true);
    }
    invoke(&Menumanager::Disappear_claimpanel, kClaimPanelSeconds);
}

void Menumanager::Disappear_claimpanel() { swapPanels(Claim_panel, mainmenu); }

void Menumanager::Notnow() { Disappear_claimpanel(); }

// ---------------------------------------------------------------- panels

void Menumanager::Setting() {
    click();
    swapPanels(mainmenu, SettingsPanel);
}

void Menumanager::BackSettings() {
    click();
    swapPanels(SettingsPanel, mainmenu);
}

void Menumanager::BackLevel() {
    click();
    setActive(mainmenu, true);
    setActive(levelSelection, false);
    refreshGarage();
}

void Menumanager::BackToSelection() {
    setActive(levelSelection, false);
    setActive(planeSelection, true);
    setActive(mainmenu, false);
    setActive(planemodel, true);
    setActive(displayCashText, false);
    refreshGarage();
    isLevelSelection() = false;
}

void Menumanager::Exit() {
    click();
    swapPanels(mainmenu, QuitOptions);
}

void Menumanager::Yes() {
    click();
    // The app ends the frame loop and closes the store, which makes every write permanent.
    engine().quit();
}

void Menumanager::No() {
    click();
    swapPanels(QuitOptions, mainmenu);
}

// ---------------------------------------------------------------- control mode

void Menumanager::Steering() { chooseControlMode(kSteeringWheelMode); }

void Menumanager::Tilt() { chooseControlMode(kTiltMode); }

void Menumanager::Manual() { chooseControlMode(kButtonsMode); }

void Menumanager::chooseControlMode(int mode) {
    // The level start reads these as G_manager::isButtons(), isTilt() and isSteering().
    GameSession& session = GameSession::current();
    session.isButtons = mode == kButtonsMode;
    session.isTilt = mode == kTiltMode;
    session.isSteering = mode == kSteeringWheelMode;
    preferences(engine()).writeInt(PrefKeys::ControlMode, mode);
    showControlMode(mode);
}

void Menumanager::showControlMode(int mode) {
    for (size_t i = 0; i < controlModeMarks.size(); ++i) entry(controlModeMarks, i, "controlModeMarks").setActive(int(i) + 1 == mode);
}

// ---------------------------------------------------------------- sound and music

void Menumanager::switchSoundStatus() {
    click();
    // Turning sound on starts the menu music whatever "Music" holds; off silences everything through the
    // listener and leaves the music source as it is.
    const bool on = flip(PrefKeys::Sound, soundStatus, soundOnOff, "soundOnOff");
    if (on) musicSource->setEnabled(true);
    AudioSystem::setListenerVolume(on ? 1.0f : 0.0f);
    applySoundSetting(preferences(engine()));
}

void Menumanager::switchMusicStatus() {
    click();
    musicSource->setEnabled(flip(PrefKeys::Music, musicStatus, musicOnOff, "musicOnOff"));
}

bool Menumanager::flip(std::string_view key, int& status, const std::vector<Handle<GameObject>>& indicator, const char* field) {
    PreferenceStore& store = preferences(engine());
    const bool on = store.readInt(key) != ON;
    status = on ? ON : OFF;
    store.writeInt(key, status);
    showIndicator(indicator, on, field);
    return on;
}

// ---------------------------------------------------------------- level list

void Menumanager::levelselection(int levels) {
    click();
    askAds(&AdManager::FB_admob);
    setActive(Loading, true);
    // Any other value keeps the level already stored.
    if (levels >= 0 && levels < kLevels) preferences(engine()).writeInt(PrefKeys::LevelLoad, levels + 1);
    setActive(levelSelection, false);
    engine().loadSceneAsync(kGameplayScene);
}

void Menumanager::LockedLevel(int levels) {
    click();
    if (!lockedLevelMessage || !lockedLevelText) return;
    // The next level to complete for the first time opens the one after it.
    int next = std::clamp(preferences(engine()).readInt(PrefKeys::LockLevel) + 1, 1, kLevels);
    if (levels < next) return;  // no longer locked
    lockedLevelText->text = strings(engine()).format("menu.locked_level", {{"level", std::to_string(next)}});
    setActive(lockedLevelMessage, true);
    invoke(&Menumanager::hideLockedLevel, kMessageSeconds);
}

void Menumanager::hideLockedLevel() { setActive(lockedLevelMessage, false); }

void Menumanager::DeleyMethod() { engine().clock().setTimeScale(0.0f); }

// ---------------------------------------------------------------- links

void Menumanager::privicy() { openLink(links().privacyPage); }

void Menumanager::AdLink1() { openLink(promoPage(0)); }

void Menumanager::AdLink2() { openLink(promoPage(1)); }

void Menumanager::Share() { openLink(links().sharePage); }

void Menumanager::MoreApps() {
    click();
    openLink(links().developerPage);
}

void Menumanager::Rateus() {
    openLink(links().gameStorePage);
    preferences(engine()).writeInt(PrefKeys::ratenow, 1);
}

// ---------------------------------------------------------------- helpers

void Menumanager::click() { BtnSound->play(); }

void Menumanager::swapPanels(const Handle<GameObject>& hide, const Handle<GameObject>& show) {
    setActive(hide, false);
    setActive(show, true);
}

void Menumanager::refreshGarage() {
    updateVehicleStats(vehicleCounter);
    updateCashOptions(vehicleCounter);
}

std::string Menumanager::promoPage(size_t index) const {
    // A page missing from the settings opens nothing (the opener logs the empty address).
    return index < links().menuPromoPages.size() ? links().menuPromoPages[index] : std::string();
}

void Menumanager::openLink(const std::string& address) {
    LinkOpener::openWith(engine(), address);
}

}  // namespace kerb::game
