/*
 * Runs one level from spawning the bus to its result. start prepares the scene and leaves the
 * clock nearly frozen until SkipObjectives begins play. From then on update watches the remaining
 * time and the flags that other components raise, and turns them into Levelcomplete or
 * LevelFailed, which schedule their later steps with invoke. isCompleting and islevel_failed keep
 * the two endings from overlapping. Pausing, the results and the scene changes share the clock's
 * time scale and the listener's volume.
 */
#include "game/level/g_manager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "game/ads/ad_manager.h"
#include "game/level/cash.h"
#include "game/level/level_table.h"
#include "game/level/pref_keys.h"
#include "game/level/scene_lookup.h"
#include "game/menu/preferences.h"
#include "game/menu/settings_rows.h"
#include "game/session/strings.h"
#include "game/vehicle/bus_template.h"
#include "game/vehicle/follow_car.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/links/device_info.h"
#include "platform/links/link_opener.h"
#include "platform/links/url_escape.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/vehicle/bus_controller.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/gear_button.h"
#include "platform/vehicle/steering_settings.h"
#include "platform/ui/text.h"

namespace kerb::game {
namespace {

constexpr int kCompletionReward = 500;
constexpr int kRadioMessages = 6;
constexpr int kStars = 5;
// Both scales are close to zero but not zero: one scaled second takes 100000 real seconds behind
// the objectives and 10000 during a pause.
constexpr float kObjectivesTimeScale = 0.00001f;
constexpr float kPauseTimeScale = 0.0001f;

// "{0:00}": at least two digits, the sign in front of them.
std::string twoDigits(int v) {
    // Pads the magnitude and then restores the sign, so 7 gives \"07\" and -3 gives \"-03\".
    std::string digits = std::to_string(std::abs(v));
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return v < 0 ? "-" + digits : digits;
}

// Looks at the id alone; whether it resolves to an object is not tested here.
void requireSet(ContractReport& r, const HandleBase& h, const char* field) {
    if (h.id.empty()) r.violation(std::string("G_manager ") + field + " is not set");
}

// An object that does not resolve is passed over without a report, since the unset field is
// already reported by requireSet.
template <class C>
void requireComponent(ContractReport& r, const Handle<GameObject>& object, const char* field) {
    if (const GameObject* o = object.get(); o && !o->getComponent<C>())
        r.violation(std::string("G_manager ") + field + " " + o->path() + " has no " + C::kType);
}

}  // namespace

void G_manager::describe(Describe<G_manager>& d) {
    d.field("isAnimation", &G_manager::isAnimation)
        .field("isDropOnce", &G_manager::isDropOnce)
        .field("isDropAnim", &G_manager::isDropAnim)
        .field("iscallonce", &G_manager::iscallonce)
        .field("isComplete", &G_manager::isComplete)
        .field("isLevelFailed", &G_manager::isLevelFailed)
        .field("coins", &G_manager::coins)
        .field("set_time", &G_manager::set_time)
        .field("timer", &G_manager::timer)
        .field("d_coins", &G_manager::d_coins)
        .field("levelfailed_panel", &G_manager::levelfailed_panel)
        .field("levelpause_panel", &G_manager::levelpause_panel)
        .field("levelcomplete_panel", &G_manager::levelcomplete_panel)
        .field("gamePlay", &G_manager::gamePlay)
        .field("controlSelection", &G_manager::controlSelection)
        .field("rateUsPanel", &G_manager::rateUsPanel)
        .field("levelCompleteSound", &G_manager::levelCompleteSound)
        .field("levelFailSound", &G_manager::levelFailSound)
        .field("cars", &G_manager::cars)
        .field("levels", &G_manager::levels)
        .field("charactors", &G_manager::charactors)
        .field("chase_cam", &G_manager::chase_cam)
        .field("loading_bar", &G_manager::loading_bar)
        .field("miniMap", &G_manager::miniMap)
        .field("BtnSound", &G_manager::BtnSound)
        .field("introText", &G_manager::introText)
        .field("gearbtn", &G_manager::gearbtn)
        .field("objectives", &G_manager::objectives)
        .field("radioMessage", &G_manager::radioMessage)
        .field("subtitlePanel", &G_manager::subtitlePanel)
        .field("subtitleText", &G_manager::subtitleText)
        .field("stars", &G_manager::stars)
        .field("isadshow", &G_manager::isadshow)
        .field("failedReason", &G_manager::failedReason);

    d.op("SkipObjectives", &G_manager::SkipObjectives)
        .op("Control_options", &G_manager::Control_options)
        .op("Pause", &G_manager::Pause)
        .op("Resume", &G_manager::Resume)
        .op("ShowMe", &G_manager::ShowMe)
        .op("Restart", &G_manager::Restart)
        .op("Mainmenu", &G_manager::Mainmenu)
        .op("AdLink2", &G_manager::AdLink2)
        .op("AdLink3", &G_manager::AdLink3)
        .op("AdLink4", &G_manager::AdLink4)
        .op("Nextclick", &G_manager::Nextclick)
        .op("Notnow", &G_manager::Notnow)
        .op("RateOptions", &G_manager::RateOptions)
        .op("RateUs", &G_manager::RateUs)
        .op("SendEmail", &G_manager::SendEmail);

    d.contract([](const G_manager& g, ContractReport& r) {
        requireSet(r, g.timer, "timer");
        requireSet(r, g.d_coins, "d_coins");
        requireSet(r, g.introText, "introText");
        requireSet(r, g.levelfailed_panel, "levelfailed_panel");
        requireSet(r, g.levelpause_panel, "levelpause_panel");
        requireSet(r, g.levelcomplete_panel, "levelcomplete_panel");
        requireSet(r, g.gamePlay, "gamePlay");
        requireSet(r, g.controlSelection, "controlSelection");
        requireSet(r, g.rateUsPanel, "rateUsPanel");
        requireSet(r, g.levelCompleteSound, "levelCompleteSound");
        requireSet(r, g.levelFailSound, "levelFailSound");
        requireSet(r, g.loading_bar, "loading_bar");
        requireSet(r, g.BtnSound, "BtnSound");
        requireSet(r, g.objectives, "objectives");
        requireSet(r, g.chase_cam, "chase_cam");
        requireSet(r, g.gearbtn, "gearbtn");
        if (g.miniMap.id.empty())
            r.violation("G_manager miniMap is not set");
        else if (const Camera* map = g.miniMap.get(); map && !map->gameObject().getComponent<followCar>())
            r.violation("G_manager miniMap " + map->gameObject().path() + " has no followCar");
        // The count must match exactly because a level's index also picks its time and its intro
        // text. The lists checked after this one may be longer than their minimum.
        if (g.levels.size() != kLevels)
            r.violation("G_manager levels holds " + std::to_string(g.levels.size()) + " level objects, not " + std::to_string(kLevels));
        if (g.radioMessage.size() < kRadioMessages)
            r.violation("G_manager radioMessage holds " + std::to_string(g.radioMessage.size()) +
                        " sources, at least 6 are played");
        if (g.stars.size() < kStars)
            r.violation("G_manager stars holds " + std::to_string(g.stars.size()) + " stars, the rating needs 5");
        if (g.charactors.size() < kPassengerKinds)
            r.violation("G_manager charactors holds " + std::to_string(g.charactors.size()) +
                        " passenger templates, the stops pick from " + std::to_string(kPassengerKinds));
        if (g.cars.size() < kBuses)
            r.violation("G_manager cars holds " + std::to_string(g.cars.size()) + " bus templates, not one per bus");
        for (size_t i = 0; i < g.cars.size(); ++i) {
            if (const GameObject* bus = g.cars[i].get())
                checkBusTemplate(*bus, r);
            else
                r.violation("G_manager cars[" + std::to_string(i) + "] is not set");
        }
        requireComponent<ChaseCamera>(r, g.chase_cam, "chase_cam");
        requireComponent<GearButton>(r, g.gearbtn, "gearbtn");
        // start looks up the same tag to find where the bus is spawned.
        if (!g.engine().findWithTag("Inst_point")) r.violation("the scene has no active object tagged \"Inst_point\"");
    });
}

// May return null: a level also runs without an ad manager, so callers test the result.
AdManager* G_manager::ads() { return AdManager::Instance().get(); }

void G_manager::openAddress(const std::string& address) const {
    LinkOpener::openWith(engine(), address);
}

void G_manager::playClick() { BtnSound->play(); }

// Takes the slot without asking for a live instance, unlike TavroAds, so the controller of a newly
// loaded scene replaces the earlier one.
void G_manager::awake() { storeInstance(*this); }

// ---------------------------------------------------------------- level start

void G_manager::start() {
    // One-shot guards are armed as true here: isadshow for the ads at the end of the level,
    // isTimeFinish for the time-out, isCompleteOnce for starting the completion and iscallonce for
    // its reward. Each drops to false once its step has run.
    isadshow = true;
    if (AdManager* a = ads()) a->Google_Hide_Banner();
    isTimeFinish = true;
    isCompleteOnce = true;
    G_manager& self = *Instance();
    self.isAnimation = false;
    self.isDropOnce = false;
    self.isDropAnim = false;
    iscallonce = true;
    PreferenceStore& store = preferences(engine());
    store.writeInt(PrefKeys::Score, 0);
    // Has to come before spawnBus, which takes the position and rotation of the bus from it.
    InstantiatePoint = required(engine().findWithTag("Inst_point"), "active object tagged \"Inst_point\"");
    spawnBus();

    // The camera and the gear button received this bus in spawnBus, so they are switched on with
    // their target in place.
    setChaseCameraEnabled(true);
    required(gearbtn->getComponent<GearButton>(), "GearButton on gearbtn").setEnabled(true);
    required(miniMap->gameObject().getComponent<followCar>(), "followCar on miniMap").setEnabled(true);

    // Nothing clears the menu's flags, so a later one in this order wins. A level started without the
    // menu (from the command line) takes the mode the player chose in an earlier run.
    if (!controlModeChosen()) rememberControlMode(store.readInt(PrefKeys::ControlMode));
    // With none of the three modes set, the steering switches keep the values they had.
    if (isSteering()) setSteering(true, false);
    if (isTilt()) setSteering(false, true);
    if (isButtons()) setSteering(false, false);

    // Values other than 0 and 1 leave the listener's pause state as it was.
    int sound = store.readInt(PrefKeys::Sound);
    if (sound == 1)
        AudioSystem::setListenerPaused(true);
    else if (sound == 0)
        AudioSystem::setListenerPaused(false);

    // Sets set_time, so it must run before the clock is first shown.
    applyLevelTable();
    // The full time shows behind the objectives panel, before the clock starts.
    showClock(int(set_time));
    // TimeCalculation does nothing until isPlaying is set, so no level time is lost behind the
    // objectives.
    invokeRepeating(&G_manager::TimeCalculation, 0.0f, 1.0f);
    engine().clock().setTimeScale(1.0f);
    isPlaying = false;
    invokeRepeating(&G_manager::PlayRadioMessage, 10.0f, 20.0f);
    // A START pressed while the scene was still loading has already dismissed the objectives: the level
    // then runs at once instead of freezing behind a panel that is gone.
    if (objectivesSkipped) {
        isPlaying = true;
        return;
    }
    engine().clock().setTimeScale(kObjectivesTimeScale);
}

void G_manager::spawnBus() {
    if (cars.empty()) throw EngineError("G_manager has no bus templates in cars");
    int bus = preferences(engine()).readInt(PrefKeys::SelectedVehicle);
    // The index comes from the store, so it is checked before use. Bus 0 is there to fall back on
    // because an empty list has already thrown.
    if (bus < 0 || size_t(bus) >= cars.size()) {
        Log::warning("SelectedVehicle " + std::to_string(bus) + " is not one of the " + std::to_string(cars.size()) +
                  " buses, bus 0 spawned");
        bus = 0;
    }
    const Transform& at = InstantiatePoint->transform();
    // This handle is static, and DrivingHud reads the bus through it as well, so a new spawn
    // changes what the overlay shows.
    car() = engine().instantiate(*cars[size_t(bus)], at.position(), at.rotation());
    // The chase camera and the gear button follow whatever vehicle they are given: this bus.
    required(chase_cam->getComponent<ChaseCamera>(), "ChaseCamera on chase_cam").target = car();
    required(gearbtn->getComponent<GearButton>(), "GearButton on gearbtn").bus = car()->getComponent<BusController>();
}

// The level is the first entry of levels that is active in the scene, so it must have been
// activated before start runs. With levels[2] active, the time is kLevelSeconds[2] and the intro
// is \"level.intro.3\". If none is active, the time and intro stated by the scene stay.
void G_manager::applyLevelTable() {
    // The smaller count keeps the index within both the scene's list and the table of times.
    size_t count = std::min(levels.size(), size_t(kLevels));
    for (size_t i = 0; i < count; ++i) {
        if (!levels[i]->activeInHierarchy()) continue;
        set_time = kLevelSeconds[i];
        // Level 1 keeps the objectives the scene states; the others have an intro of their own.
        if (i > 0) introText->text = strings(engine()).text("level.intro." + std::to_string(i + 1));
        return;
    }
}

// ---------------------------------------------------------------- every frame, clock, radio

void G_manager::update() {
    d_coins->text = std::to_string(coins);
    showSubtitle();
    // Fires once, since isTimeFinish drops at the end. LevelFailed has by then set islevel_failed,
    // so a finish reached afterwards is refused by Levelcomplete.
    if (set_time <= 0.0f && !isComplete && isPlaying && isTimeFinish && !isCompleting) {
        Log::line("TimeFinished");
        showFailure(Failure::TimeOut);
        LevelFailed();
        isTimeFinish = false;
    }
    if (isComplete && isCompleteOnce) {
        if (Levelcomplete()) Log::line("LevelComplete");
        // Dropped even when Levelcomplete refuses, so a finish reached after a failure is tried
        // once and not in each later frame.
        isCompleteOnce = false;
    }
    // LevelFailed clears isLevelFailed on both of its paths; otherwise one signal would start a
    // failure again every frame.
    if (isLevelFailed && isPlaying) {
        showFailure(Failure::Water);  // the one course trigger that signals a failure
        LevelFailed();
    }
}

const char* G_manager::failureText(Failure why) {
    switch (why) {
        case Failure::TimeOut: return "level.failed.time";
        case Failure::Water: return "level.failed.water";
        case Failure::Fuel: return "level.failed.fuel";
    }
    // Reached only by a value outside the three named cases.
    return "";
}

void G_manager::showFailure(Failure why) {
    // A failure signalled during completion must not change the reason text. The label is
    // optional, so an unset one is simply skipped.
    if (isCompleting) return;
    if (Text* t = failedReason.get()) t->text = strings(engine()).text(failureText(why));
}

void G_manager::TimeCalculation() {
    // The clock stops with the completion, so a completed level cannot time out.
    if (!isPlaying || isCompleting) return;
    // Shows first and subtracts afterwards: at 90 the label reads 01:30 and set_time becomes 89.
    // At 1 it reads 00:01 and leaves 0, which update takes as the time-out.
    showClock(int(set_time));
    set_time -= 1.0f;
}

void G_manager::showClock(int t) {
    // 125 gives 2 and 5, shown as \"02:05\".
    minutes = t / 60;
    seconds = t % 60;
    timer->text = twoDigits(minutes) + ":" + twoDigits(seconds);
}

void G_manager::showSubtitle() {
    GameObject* panel = subtitlePanel.get();
    Text* words = subtitleText.get();
    if (!panel || !words) return;
    int playing = -1;
    // Unset entries are skipped, and if several sources play at once the highest index wins. Index
    // 2 shows the text \"radio.3\".
    for (size_t i = 0; i < radioMessage.size(); ++i)
        if (radioMessage[i] && radioMessage[i]->isPlaying()) playing = int(i);
    bool shown = false;
    if (playing >= 0) {
        // Read again only after the store changed: asking it is a query of the file.
        const PreferenceStore& store = preferences(engine());
        // The store's address is compared as well as its change count, so a different store that
        // happens to have the same count is still read.
        if (subtitlesFrom_ != &store || subtitlesAt_ != store.changes()) {
            subtitlesOn_ = settingValue(store, PrefKeys::Subtitles) != 0;
            subtitlesFrom_ = &store;
            subtitlesAt_ = store.changes();
        }
        shown = subtitlesOn_;
    }
    // The words are set before the panel is switched on, so it does not come up with the previous
    // message.
    if (shown) words->text = strings(engine()).text("radio." + std::to_string(playing + 1));
    if (panel->activeSelf() != shown) panel->setActive(shown);
}

// at() throws if the picked index is beyond the list, which is why the contract asks for at least
// kRadioMessages sources.
void G_manager::PlayRadioMessage() {
    int r = engine().random().range(0, kRadioMessages);
    radioMessage.at(size_t(r))->play();
}

// ---------------------------------------------------------------- controls

void G_manager::SkipObjectives() {
    objectivesSkipped = true;
    engine().clock().setTimeScale(1.0f);
    objectives->setActive(false);
    // A player who chose the controls once is not asked again (the settings page changes them).
    controlSelection->setActive(!controlModeChosen());
    gamePlay->setActive(true);
    isPlaying = true;
}

// The numbers are those of rememberControlMode: 1 buttons, 2 tilt, 3 wheel. Another value still
// plays the click, but nothing is changed or stored and the selection stays open.
void G_manager::Control_options(int option) {
    playClick();
    switch (option) {
        case 3: setSteering(true, false); break;
        case 2: setSteering(false, true); break;
        case 1: setSteering(false, false); break;
        default: return;
    }
    rememberControlMode(option);
    preferences(engine()).writeInt(PrefKeys::ControlMode, option);
    controlSelection->setActive(false);
}

bool G_manager::controlModeChosen() { return isSteering() || isTilt() || isButtons(); }

void G_manager::rememberControlMode(int mode) {
    // A number outside 1 to 3 leaves the flags alone, so a store without a valid choice lets
    // SkipObjectives ask the player. A valid one sets exactly one flag, which keeps the modes
    // exclusive.
    if (mode < 1 || mode > 3) return;
    isButtons() = mode == 1;
    isTilt() = mode == 2;
    isSteering() = mode == 3;
}

void G_manager::volumeRule(bool paused) {
    // With sound and music both off, pausing (or a finished level) turns the listener up and playing turns
    // it down; otherwise the other way round.
    PreferenceStore& store = preferences(engine());
    bool bothOff = store.readInt(PrefKeys::Sound) != 0 && store.readInt(PrefKeys::Music) != 0;
    // With sound or music on, bothOff is false: playing (paused false) gives volume 1 and pausing
    // gives 0. With both off the two results swap.
    AudioSystem::setListenerVolume(bothOff == paused ? 1.0f : 0.0f);
}

void G_manager::Pause() {
    if (AdManager* a = ads()) {
        a->FB_admob();
        a->Google_Show_Banner();
    }
    playClick();
    volumeRule(true);
    // isPlaying stays true during a pause; it is the time scale that holds the level back.
    engine().clock().setTimeScale(kPauseTimeScale);
    levelpause_panel->setActive(true);
    gamePlay->setActive(false);
}

void G_manager::Resume() {
    if (AdManager* a = ads()) a->Google_Hide_Banner();
    volumeRule(false);
    engine().clock().setTimeScale(1.0f);
    levelpause_panel->setActive(false);
    gamePlay->setActive(true);
}

void G_manager::ShowMe() {
    // Resuming comes first, so it happens even when the request is then turned down by the test
    // that follows.
    if (levelpause_panel && levelpause_panel->activeInHierarchy()) Resume();
    // Only while the level is being driven: not behind the objectives, not once it has ended.
    if (!isPlaying || completionBegun() || islevel_failed || !car()) return;
    showMeAsked = true;
}

void G_manager::Restart() {
    if (AdManager* a = ads()) a->Google_Hide_Banner();
    playClick();
    volumeRule(false);
    // Undoes the slowed clock of Pause or the stopped clock of Energy_Bar before the scene is
    // loaded.
    engine().clock().setTimeScale(1.0f);
    setChaseCameraEnabled(true);
    levelcomplete_panel->setActive(false);
    levelfailed_panel->setActive(false);
    levelpause_panel->setActive(false);
    engine().loadScene(1);
}

void G_manager::Mainmenu() {
    if (AdManager* a = ads()) {
        a->Admob_Tavro_FB();
        a->Google_Hide_Banner();
    }
    playClick();
    volumeRule(false);
    // Set before the load starts, so the menu scene finds the choice when it comes up; Nextclick
    // does the same with its own flag.
    GameSession::current().main = true;  // Menumanager::main(): the menu opens its main menu
    loading_bar->setActive(true);
    engine().loadSceneAsync(0);
}

void G_manager::openPromoPage(size_t index) const {
    // An index beyond the configured pages passes on an empty address instead of reading past the
    // list.
    openAddress(index < links().levelPromoPages.size() ? links().levelPromoPages[index] : std::string());
}

void G_manager::AdLink2() { openPromoPage(0); }
void G_manager::AdLink3() { openPromoPage(1); }
void G_manager::AdLink4() { openPromoPage(2); }

// ---------------------------------------------------------------- completion

bool G_manager::Levelcomplete() {
    // A level that has already failed cannot be completed as well; the caller logs the completion
    // only on true.
    if (islevel_failed) return false;
    // Raised at once, although the reward follows three seconds later: in between it holds the
    // clock and blocks time-outs and other failures.
    isCompleting = true;
    setChaseCameraEnabled(false);
    // The bus rolls on for 0.6 seconds and is then frozen, well before levelcompleted opens the
    // panel at 3 seconds.
    startRoutine(stopcar());
    invoke(&G_manager::levelcompleted, 3.0f);
    return true;
}

Routine G_manager::stopcar() {
    co_await waitSeconds(0.6f);
    freezeBus();
}

void G_manager::levelcompleted() {
    // iscallonce drops at the end of this method, so a second call cannot pay the reward or count
    // the level again.
    if (!iscallonce) return;
    // Shared with destroyvehicle: whichever ending comes first uses up the flag, whether or not
    // there is an ad manager.
    if (isadshow) {
        if (AdManager* a = ads()) {
            a->Google_Show_Banner();
            a->Tavro_FB();
        }
        isadshow = false;
    }
    L_unlock();
    PreferenceStore& store = preferences(engine());
    // A balance of 1200 becomes 1700; near the top of the int range cashPlus stops at the limit.
    store.writeInt(PrefKeys::Cash, cashPlus(store.readInt(PrefKeys::Cash), kCompletionReward));
    levelCompleteSound->setActive(true);
    levelcomplete_panel->setActive(true);
    gamePlay->setActive(false);
    controlSelection->setActive(false);  // a choice not made is moot once the level is over
    int& levelCount = GameSession::current().levelCount;
    ++levelCount;
    // An even count, such as 2 or 4, brings up the rating panel until ratenow is 1. The complete
    // panel is hidden meanwhile, and DisappearRateus or Notnow shows it again.
    if (levelCount % 2 == 0 && store.readInt(PrefKeys::ratenow) != 1) {
        Log::line(std::to_string(levelCount));
        invoke(&G_manager::rateus, 0.5f);
        levelcomplete_panel->setActive(false);
    }
    iscallonce = false;
    // isCompleting stays true, so clearing this flag does not open the level to a time-out again.
    isComplete = false;
}

void G_manager::L_unlock() {
    PreferenceStore& store = preferences(engine());
    for (int n = 1; n <= kLevels; ++n) {
        // Only the level whose number equals the stored LevelLoad is handled; a stored number
        // outside 1 to kLevels matches no turn and unlocks nothing.
        if (store.readInt(PrefKeys::LevelLoad) != n) continue;
        if (n == 1) Log::line("level1");
        std::string_view key = PrefKeys::FirstCompletion[size_t(n - 1)];
        // The presence of the key marks a first completion, not its value, so a replay writes
        // nothing. A first completion of level 3 with LockLevel at 7 keeps 7.
        if (!store.hasKey(key)) {
            store.writeInt(key, 1);
            // Progress only ever grows: a first completion of an earlier level (a replay after level 12,
            // a headless run) leaves the further progress open.
            store.writeInt(PrefKeys::LockLevel, std::max(store.readInt(PrefKeys::LockLevel), n));
        }
    }
}

// ---------------------------------------------------------------- failure

void G_manager::LevelFailed() {
    if (isCompleting) {
        isLevelFailed = false;  // a completed level is never also failed
        return;
    }
    setChaseCameraEnabled(false);
    // The two names differ in meaning: isLevelFailed is the incoming signal, used up here, while
    // islevel_failed is the lasting result that Levelcomplete and ShowMe test.
    isLevelFailed = false;
    islevel_failed = true;
    invoke(&G_manager::destroyvehicle, 1.0f);
}

// Leaves the bus in the scene in spite of the name: it is frozen in place while the failed panel
// opens.
void G_manager::destroyvehicle() {
    if (isadshow) {
        if (AdManager* a = ads()) {
            a->Tavro_FB();
            a->Google_Show_Banner();
        }
        isadshow = false;
    }
    levelFailSound->setActive(true);
    levelfailed_panel->setActive(true);
    freezeBus();
    gamePlay->setActive(false);
    controlSelection->setActive(false);
    invoke(&G_manager::StopSound, 3.0f);
}

// With sound or music on, this turns the listener down to 0, three seconds after the fail sound
// was switched on.
void G_manager::StopSound() { volumeRule(true); }

// ---------------------------------------------------------------- next level, rating, feedback

void G_manager::Nextclick() {
    if (AdManager* a = ads()) {
        a->Admob_Tavro_FB();
        a->Google_Hide_Banner();
    }
    playClick();
    engine().clock().setTimeScale(1.0f);
    levelcomplete_panel->setActive(false);
    levelpause_panel->setActive(false);
    levelfailed_panel->setActive(false);
    GameSession::current().next = true;  // Menumanager::next(): the menu opens the garage
    loading_bar->setActive(true);
    engine().loadSceneAsync(0);
}

void G_manager::rateus() { rateUsPanel->setActive(true); }

void G_manager::RateOptions(int opt) {
    // An option of 4 lights stars 0 to 3 and leads to the store page, while 1 or 2 leads to the
    // feedback mail. Zero or less lights none, and at() throws for a number beyond the list.
    for (int i = 0; i < opt; ++i) stars.at(size_t(i))->setActive(true);
    if (opt == 1 || opt == 2)
        SendEmail();
    else if (opt >= 3 && opt <= 5)
        RateUs();
}

void G_manager::RateUs() {
    PreferenceStore& store = preferences(engine());
    // The key is shared with SendEmail: whichever runs first writes it, and from then on neither
    // opens its address.
    if (store.hasKey(PrefKeys::RateCarFirst)) return;
    store.writeInt(PrefKeys::RateCarFirst, 1);
    // A value of 1 keeps levelcompleted from offering the rating again.
    store.writeInt(PrefKeys::ratenow, 1);
    israte = true;
    openAddress(links().gameStorePage);
    if (israte) invoke(&G_manager::DisappearRateus, 1.0f);
}

void G_manager::SendEmail() {
    PreferenceStore& store = preferences(engine());
    if (!store.hasKey(PrefKeys::RateCarFirst)) {
        store.writeInt(PrefKeys::RateCarFirst, 1);
        store.writeInt(PrefKeys::ratenow, 1);
        DeviceInfo device;
        std::string body = feedback().bodyFor(device.model(), device.operatingSystem());
        // Subject and body are escaped because a space or an '&' in them would otherwise break up
        // the query of the mailto address.
        openAddress("mailto:" + feedback().address + "?subject=" + MyEscapeURL(feedback().subject) +
                    "&body=" + MyEscapeURL(body));
    }
    // Runs with or without a mail, so the player gets back to the complete panel either way.
    DisappearRateus();
}

std::string G_manager::MyEscapeURL(std::string_view url) {
    std::string escaped = urlEscape(url);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        // In a mailto address a '+' is a literal plus, not a space, so those left by urlEscape are
        // rewritten: \"a+b\" becomes \"a%20b\".
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

void G_manager::DisappearRateus() {
    rateUsPanel->setActive(false);
    levelcomplete_panel->setActive(true);
}

// Writes neither rating key, so the offer comes back at a later even count.
void G_manager::Notnow() {
    playClick();
    rateUsPanel->setActive(false);
    levelcomplete_panel->setActive(true);
}

// ---------------------------------------------------------------- the bus and its camera

Rigidbody& G_manager::carBody() {
    // car() must already hold the bus, which spawnBus sees to. A bus without a body throws here,
    // so freezeBus cannot silently leave it moving.
    Rigidbody* body = car()->getComponent<Rigidbody>();
    if (!body) throw EngineError("the bus " + car()->path() + " has no Rigidbody");
    return *body;
}

// This class does not lift the lock again; the next level start spawns a new bus.
void G_manager::freezeBus() { carBody().constraints = Rigidbody::FreezeAll; }

void G_manager::setChaseCameraEnabled(bool enabled) {
    required(chase_cam->getComponent<ChaseCamera>(), "ChaseCamera on chase_cam").setEnabled(enabled);
}

// Two switches express three modes: wheel, tilt, or buttons when both are false.
void G_manager::setSteering(bool wheel, bool tilt) {
    SteeringSettings::steeringWheel() = wheel;
    SteeringSettings::accelerometer() = tilt;
}

}  // namespace kerb::game
