#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/session/game_session.h"
#include "platform/content/settings.h"
#include "platform/core/behaviour.h"

namespace kerb {
class AudioSource;
class Camera;
class PreferenceStore;
class Rigidbody;
class Text;
}  // namespace kerb

namespace kerb::game {

class AdManager;

// The level controller of the gameplay scene. It starts the level the menu chose (spawns the chosen bus,
// applies control mode and sound, sets the level's time limit and intro text, freezes time behind the
// objectives panel), runs the clock and the radio, watches for time-out, completion and failure, and owns
// the pause, restart and main-menu controls and the results: reward, unlocking, rating and feedback.
// It is the level's shared state: stops, passengers and course triggers read and write its flags and
// its class-wide `car`.
class G_manager : public Behaviour<G_manager>, public ClassInstance<G_manager> {
public:
    static constexpr const char* kType = "G_manager";
    static void describe(Describe<G_manager>& d);

    // ---- class-wide: these survive scene loads (they live in the GameSession)
    // The player's bus of the running level.
    static Handle<GameObject>& car() { return GameSession::current().car; }
    // Control mode chosen in the menu. Only ever raised, so several can be set; see the level start.
    static bool& isSteering() { return GameSession::current().isSteering; }
    static bool& isButtons() { return GameSession::current().isButtons; }
    static bool& isTilt() { return GameSession::current().isTilt; }

    // Outgoing addresses and the feedback e-mail, from the settings when the game starts
    // (useGameLevelSettings). Without settings the links are empty and open nothing.
    static Settings::Links& links() { return GameSession::current().links; }
    static Settings::Feedback& feedback() { return GameSession::current().feedback; }

    // The rigid body of `car`, which stops freeze while a passenger boards.
    static Rigidbody& carBody();

    // Levels completed in this run of the application; every second one offers the rate-us panel.
    static int completionsThisRun() { return GameSession::current().levelCount; }

    // ---- level state
    bool isAnimation = false;  // a passenger is boarding
    bool isDropOnce = false;
    bool isDropAnim = false;
    bool iscallonce = false;   // the completion reward is still to be paid
    bool isComplete = false;   // the goal is reached (finish point, SetComplete)
    bool isLevelFailed = false;  // a failure is signalled (water)

    // ---- scene fields
    int coins = 0;
    float set_time = 0.0f;  // remaining seconds
    Handle<Text> timer;
    Handle<Text> d_coins;
    Handle<GameObject> levelfailed_panel;
    Handle<GameObject> levelpause_panel;
    Handle<GameObject> levelcomplete_panel;
    Handle<GameObject> gamePlay;
    Handle<GameObject> controlSelection;
    Handle<GameObject> rateUsPanel;
    Handle<GameObject> levelCompleteSound;
    Handle<GameObject> levelFailSound;
    std::vector<Handle<GameObject>> cars;        // bus templates by bus number
    std::vector<Handle<GameObject>> levels;      // level n at index n - 1
    std::vector<Handle<GameObject>> charactors;  // boarding-passenger templates
    Handle<GameObject> chase_cam;
    Handle<GameObject> loading_bar;
    Handle<Camera> miniMap;
    Handle<AudioSource> BtnSound;
    Handle<Text> introText;
    Handle<GameObject> gearbtn;
    Handle<GameObject> objectives;
    std::vector<Handle<AudioSource>> radioMessage;
    std::vector<Handle<GameObject>> stars;
    bool isadshow = false;  // the one result advertisement of this level is still to come
    Handle<Text> failedReason;  // on the failed panel: why the level failed
    // The words of the radio message playing, shown while it plays when subtitles are on. May be unset.
    Handle<GameObject> subtitlePanel;
    Handle<Text> subtitleText;

    void awake() override;
    void start() override;
    void update() override;

    // Clock and radio (repeating calls).
    void TimeCalculation();
    void PlayRadioMessage();

    // Controls of the level.
    void SkipObjectives();
    void Control_options(int option);
    void Pause();
    void Resume();
    // "Show me" (the pause panel's button, or the key H): resumes the level and asks for the autopilot to
    // take the bus to the next stop (the app's driver answers `showMeAsked`).
    void ShowMe();
    bool showMeAsked = false;  // set by ShowMe(), taken by whoever drives the bus there
    void Restart();
    void Mainmenu();
    void AdLink2();
    void AdLink3();
    void AdLink4();

    // Results.
    // Whether the completion sequence runs: a level whose failure sequence has started refuses it.
    bool Levelcomplete();
    void levelcompleted();
    void L_unlock();
    void LevelFailed();
    void destroyvehicle();
    void StopSound();
    void Nextclick();
    void rateus();
    void RateOptions(int opt);
    void RateUs();
    void SendEmail();
    void DisappearRateus();
    void Notnow();
    Routine stopcar();

    // Percent-encoding for the feedback e-mail, with spaces as "%20".
    static std::string MyEscapeURL(std::string_view url);

    // The completion sequence has begun: from then on the level can no longer fail.
    bool completionBegun() const { return isCompleting; }
    // The level is over, completed or failed: the bus is no longer the player's to drive.
    bool levelEnded() const { return isCompleting || islevel_failed; }

    // Why a level fails, as the failed panel tells the player (the string table's key of its words).
    enum class Failure { TimeOut, Water, Fuel };
    static const char* failureText(Failure why);
    // Writes the reason on the failed panel.
    void showFailure(Failure why);

private:
    static AdManager* ads();
    void openAddress(const std::string& address) const;
    void openPromoPage(size_t index) const;
    void playClick();
    void applyLevelTable();
    void showClock(int t);
    void showSubtitle();
    // The subtitles setting as last read, and the store and its change count it was read at.
    bool subtitlesOn_ = false;
    const PreferenceStore* subtitlesFrom_ = nullptr;
    uint64_t subtitlesAt_ = 0;
    void spawnBus();
    void freezeBus();
    void setChaseCameraEnabled(bool enabled);
    void setSteering(bool wheel, bool tilt);
    // Whether a control mode is known (chosen in the menu, in a level, or in an earlier run).
    static bool controlModeChosen();
    // The mode (1 buttons, 2 tilt, 3 steering wheel) as the one that counts; other values change nothing.
    static void rememberControlMode(int mode);
    // The listener's volume for a paused (or ended) level, or a playing one.
    void volumeRule(bool paused);

    bool islevel_failed = false;
    Handle<GameObject> InstantiatePoint;
    bool isTimeFinish = false;
    bool isCompleteOnce = false;
    int minutes = 0;
    int seconds = 0;
    bool israte = false;
    bool isPlaying = false;
    bool isCompleting = false;
    bool objectivesSkipped = false;  // START was pressed, perhaps before the level start ran
};

}  // namespace kerb::game
