#include "worldgen/gameplay_interface.h"

#include <string>

#include "game/level/driving_hud.h"
#include "game/level/energy_bar.h"
#include "game/level/g_manager.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/gear_button.h"

namespace kerb::worldgen {
namespace {

const Color kPanel{0.05f, 0.08f, 0.12f, 0.85f};
const Color kGreen{0.2f, 0.65f, 0.3f, 1.0f};
const Color kBlue{0.15f, 0.4f, 0.75f, 1.0f};
const Color kTeal{0.1f, 0.5f, 0.55f, 1.0f};
const Color kGrey{0.35f, 0.38f, 0.42f, 1.0f};
// Light enough to read on the dark panels.
const Color kRed{1.0f, 0.45f, 0.4f, 1.0f};
const Color kGold{0.95f, 0.75f, 0.15f, 1.0f};
const Color kControl{1.0f, 1.0f, 1.0f, 0.35f};

const char* level() { return game::G_manager::kType; }

}  // namespace

GameplayInterface buildGameplayInterface(UiKit& ui, GameObject& manager, GameObject& camera) {
    GameplayInterface out;
    GameObject& canvas = ui.canvas("Canvas");
    out.canvas = &canvas;
    auto op = [&](const char* name) { return std::vector<ControlCall>{call(manager, level(), name)}; };

    // ---- in play
    GameObject& play = ui.fill(canvas, "GamePlay");
    play.setActive(false);
    out.gamePlay = &play;
    ui.panel(play, "TopBar", kTop, {0, -32}, {1280, 64}, {0, 0, 0, 0.35f});
    out.timer = &ui.label(play, "Timer", kTop, {0, -32}, {200, 56}, "00:00", 36);
    auto& hud = play.addComponent<game::DrivingHud>();
    GameObject& stopBadge = ui.panel(play, "StopBadge", kTop, {0, -86}, {210, 40}, {0, 0, 0, 0.45f});
    hud.stopCount = ui.label(stopBadge, "StopCount", kCentre, {0, 0}, {200, 36}, "", 24, kGold);
    ui.panel(play, "CoinIcon", kTopLeft, {40, -32}, {34, 34}, kGold);
    out.coins = &ui.label(play, "Coins", kTopLeft, {100, -32}, {90, 44}, "0", 28);
    // Driving, the keys and the pad pause (Escape, B) and change the view (C, Y) themselves: the focus
    // stays off the driving screen, so the arrows only steer.
    UiKit::notFocusable(ui.button(play, "PauseButton", kTopRight, {-50, -32}, {72, 52}, "ui.pause_sign", kGrey, op("Pause")));
    UiKit::notFocusable(ui.button(play, "ViewButton", kTopRight, {-140, -32}, {92, 52}, "ui.view", kGrey,
                                  {call(camera, ChaseCamera::kType, "ChangeView")}));

    // The slider draws its own fill over the dark track.
    GameObject& fuel = ui.panel(play, "FuelBar", kTopLeft, {330, -32}, {200, 20}, {0.1f, 0.1f, 0.1f, 0.8f});
    ui.label(fuel, "Caption", kLeft, {-40, 0}, {70, 24}, "ui.fuel", 16);
    auto& slider = fuel.addComponent<Slider>();
    slider.minValue = 0.0f;
    slider.maxValue = 100.0f;
    slider.setValue(100.0f);
    out.fuelBar = &fuel;

    GameObject& radar = ui.panel(play, "Radar", kTopLeft, {110, -170}, {180, 180}, {0.05f, 0.2f, 0.1f, 0.7f});
    radar.addComponent<Mask>();
    ui.panel(radar, "Bus", kCentre, {0, 0}, {10, 16}, {1, 1, 1, 1});
    out.radar = &radar;
    GameObject& map = ui.rect(play, "MiniMap", kTopRight, {-110, -170}, {180, 180});
    map.addComponent<RawImage>().renderTexture = "minimap";

    // Speed and gear, bottom centre between the steering and the pedals, where the eye drops from the road.
    GameObject& meter = ui.panel(play, "Speedometer", kBottom, {0, 62}, {230, 96}, {0, 0, 0, 0.5f});
    hud.speed = ui.label(meter, "Speed", kCentre, {-35, 10}, {130, 64}, "0", 56);
    ui.label(meter, "Unit", kCentre, {-35, -32}, {130, 26}, "ui.km_h", 20);
    GameObject& gearBox = ui.panel(meter, "GearBox", kCentre, {70, 0}, {64, 72}, {1, 1, 1, 0.15f});
    hud.gear = ui.label(gearBox, "Gear", kCentre, {0, 0}, {60, 64}, "N", 50, kGold);

    GameObject& controls = ui.fill(play, "DrivingControls");
    out.drivingControls = &controls;
    auto& driving = controls.addComponent<DrivingControls>();
    auto hold = [&](const char* name, glm::vec2 anchor, glm::vec2 at, glm::vec2 size, const char* text) -> GameObject& {
        return UiKit::notFocusable(ui.button(controls, name, anchor, at, size, text, kControl, {}));
    };
    driving.steeringWheel = hold("SteeringWheel", kBottomLeft, {160, 160}, {230, 230}, "");
    ui.panel(*driving.steeringWheel, "Spoke", kCentre, {0, 0}, {200, 24}, {0.1f, 0.1f, 0.1f, 0.5f});
    driving.leftButton = hold("LeftButton", kBottomLeft, {90, 100}, {120, 120}, "<");
    driving.rightButton = hold("RightButton", kBottomLeft, {240, 100}, {120, 120}, ">");
    driving.accelerator = hold("Accelerator", kBottomRight, {-85, 120}, {110, 170}, "ui.go");
    driving.brake = hold("Brake", kBottomRight, {-215, 95}, {110, 110}, "ui.brake");
    driving.handBrake = hold("HandBrake", kBottomRight, {-340, 75}, {100, 80}, "P");
    GameObject& gear = ui.panel(controls, "GearButton", kBottomRight, {-215, 215}, {110, 60}, kControl);
    auto& gearButton = gear.addComponent<GearButton>();
    gear.addComponent<Button>().onClick = {call(gear, GearButton::kType, "ToggleGear")};
    UiKit::notFocusable(gear);
    gearButton.driveIndicator = ui.label(gear, "Drive", kCentre, {-25, 0}, {40, 50}, "D", 30).gameObject();
    gearButton.reverseIndicator = ui.label(gear, "Reverse", kCentre, {25, 0}, {40, 50}, "R", 30).gameObject();
    out.gearButton = &gear;
    auto& bar = fuel.addComponent<game::Energy_Bar>();
    bar.energybar = slider;
    bar.gameplay = play;
    bar.chase_canvas = controls;

    // ---- the control choice, shown with the overlay until a choice is made
    GameObject& choice = ui.panel(canvas, "ControlSelection", kCentre, {0, 40}, {620, 230}, kPanel);
    choice.setActive(false);
    out.controlSelection = &choice;
    ui.label(choice, "Title", kTop, {0, -35}, {600, 50}, "ui.choose_your_controls", 30);
    const char* modes[] = {"ui.buttons", "ui.tilt", "ui.steering_wheel"};
    for (int k = 0; k < 3; ++k)
        ui.button(choice, std::string("Mode") + std::to_string(k + 1), kCentre, {-200.0f + 200.0f * float(k), -30}, {180, 90},
                  modes[k], kBlue, {call(manager, level(), "Control_options", k + 1)});

    // ---- objectives
    GameObject& objectives = ui.panel(canvas, "Objectives", kCentre, {0, 0}, {760, 400}, kPanel);
    out.objectives = &objectives;
    ui.label(objectives, "Title", kTop, {0, -45}, {700, 60}, "ui.objectives", 40, kGold);
    out.introText = &ui.label(objectives, "IntroText", kCentre, {0, 20}, {680, 200},
                              "level.intro.1", 26);
    ui.button(objectives, "StartButton", kBottom, {0, 60}, {240, 76}, "ui.start", kGreen, op("SkipObjectives"));

    // ---- the parking gauge: shown by the bay sensors while the bus stands in a bay; a framed bar that
    // the parking guide keeps beside the bay's marker on screen
    GameObject& frame = ui.rect(canvas, "GaugeFrame", {0, 0}, {900, 420}, {220, 64});
    Image& back = UiKit::image(frame, {0.03f, 0.05f, 0.08f, 0.85f});
    back.raycastTarget = false;
    back.setEnabled(false);
    out.gaugeFrame = &frame;
    GameObject& gauge = ui.rect(frame, "ParkingImage", kBottom, {0, 16}, {200, 18});
    Image& gaugeImage = UiKit::image(gauge, {0.98f, 0.78f, 0.2f, 1.0f});
    gaugeImage.fillMethod = Image::Horizontal;
    gaugeImage.setFillAmount(0.0f);
    gaugeImage.raycastTarget = false;
    gaugeImage.setEnabled(false);
    out.parkingGauge = &gaugeImage;
    GameObject& gaugeLabels = ui.rect(frame, "Labels", kCentre, {0, 0}, {220, 64});
    gaugeLabels.setActive(false);
    out.gaugeLabels = &gaugeLabels;
    ui.label(gaugeLabels, "Caption", kTopLeft, {60, -16}, {110, 26}, "ui.parking", 18);
    out.gaugePercent = &ui.label(gaugeLabels, "Percent", kTopRight, {-40, -16}, {70, 26}, "0%", 18, kGold);

    // ---- the guidance cue near the bay, under the stop count
    // As wide as the room between the radar and the map, so all three hints fit on one line.
    GameObject& cue = ui.panel(canvas, "ParkingCue", kTop, {0, -140}, {840, 50}, {0.03f, 0.05f, 0.08f, 0.75f});
    cue.getComponent<Image>()->raycastTarget = false;
    cue.setActive(false);
    out.cuePanel = &cue;
    out.cue = &ui.label(cue, "Cue", kCentre, {0, 0}, {830, 44}, "", 26, Color(1.0f));

    // ---- the radio message's words while it plays, above the speedometer
    GameObject& subtitle = ui.panel(canvas, "Subtitle", kBottom, {0, 150}, {820, 64}, {0.03f, 0.05f, 0.08f, 0.85f});
    subtitle.getComponent<Image>()->raycastTarget = false;
    subtitle.setActive(false);
    out.subtitlePanel = &subtitle;
    out.subtitleText = &ui.label(subtitle, "Text", kCentre, {0, 0}, {800, 60}, "", 24);


    // ---- the fade to black while a passenger boards: over the play, under every panel, so a level that
    // ends while its last passenger boards shows its result at once
    GameObject& fade = ui.fill(canvas, "FadeImage");
    Image& fadeImage = UiKit::image(fade, {0, 0, 0, 0});
    fadeImage.raycastTarget = false;
    fadeImage.setEnabled(false);
    out.fade = &fadeImage;

    // ---- the score card of a served stop, left of the middle, clear of the controls; over the fade, which
    // darkens the screen while the passenger boards. Small enough to stand beside the complete panel on a
    // wide screen and under it on a 4:3 one.
    GameObject& card = ui.panel(canvas, "ScoreCard", kLeft, {160, 40}, {280, 172}, {0.03f, 0.05f, 0.08f, 0.85f});
    card.getComponent<Image>()->raycastTarget = false;
    card.setActive(false);
    out.scoreCard = &card;
    out.cardTitle = &ui.label(card, "Title", kTop, {0, -19}, {264, 28}, "", 22);
    out.cardStars = &ui.label(card, "Stars", kTop, {0, -48}, {264, 34}, "", 30, kGold);
    out.cardDetails = &ui.label(card, "Details", kBottom, {0, 50}, {264, 88}, "", 16);

    // ---- results and pause
    auto resultPanel = [&](const char* name, const char* title, Color colour) -> GameObject& {
        GameObject& p = ui.panel(canvas, name, kCentre, {0, 0}, {640, 420}, kPanel);
        p.setActive(false);
        ui.label(p, "Title", kTop, {0, -50}, {600, 70}, title, 44, colour);
        return p;
    };
    GameObject& pause = resultPanel("PausePanel", "ui.paused", Color(1.0f));
    UiKit::backButton(ui.button(pause, "Resume", kCentre, {0, 80}, {300, 66}, "ui.resume", kGreen, op("Resume")));
    // The autopilot takes the bus to the next stop while the player watches.
    ui.button(pause, "ShowMe", kCentre, {0, 3}, {300, 66}, "level.pause.show_me", kTeal, op("ShowMe"));
    ui.button(pause, "Restart", kCentre, {0, -74}, {300, 66}, "ui.restart", kBlue, op("Restart"));
    ui.button(pause, "MainMenu", kCentre, {0, -151}, {300, 66}, "ui.main_menu", kGrey, op("Mainmenu"));
    out.pausePanel = &pause;

    GameObject& complete = resultPanel("LevelComplete", "ui.level_complete", kGold);
    out.levelStars = &ui.label(complete, "Stars", kCentre, {0, 95}, {400, 56}, "", 50, kGold);
    out.levelSummary = &ui.label(complete, "Summary", kCentre, {0, 55}, {560, 30}, "", 22);
    ui.label(complete, "Reward", kCentre, {0, 18}, {500, 44}, "ui.plus_500_cash", 30);
    ui.button(complete, "Next", kCentre, {0, -50}, {300, 70}, "ui.next", kGreen, op("Nextclick"));
    ui.button(complete, "Restart", kCentre, {-160, -135}, {280, 64}, "ui.restart", kBlue, op("Restart"));
    ui.button(complete, "MainMenu", kCentre, {160, -135}, {280, 64}, "ui.main_menu", kGrey, op("Mainmenu"));
    out.completePanel = &complete;

    GameObject& failed = resultPanel("LevelFailed", "ui.level_failed", kRed);
    out.failedReason = &ui.label(failed, "Reason", kTop, {0, -120}, {580, 60}, "", 26);
    ui.button(failed, "Restart", kCentre, {0, 10}, {300, 70}, "ui.restart", kBlue, op("Restart"));
    ui.button(failed, "MainMenu", kCentre, {0, -75}, {300, 70}, "ui.main_menu", kGrey, op("Mainmenu"));
    const char* promos[] = {"AdLink2", "AdLink3", "AdLink4"};
    for (int k = 0; k < 3; ++k)
        ui.button(failed, std::string("MoreGames") + std::to_string(k + 1), kBottom, {-190.0f + 190.0f * float(k), 50},
                  {170, 50}, "ui.more_games", kGold, op(promos[k]));
    out.failedPanel = &failed;
    bar.levelfailed = failed;

    GameObject& rate = resultPanel("RateUs", "ui.enjoying_the_ride", kGold);
    ui.label(rate, "Question", kCentre, {0, 70}, {560, 50}, "ui.rate_us_five_stars", 28);
    for (int k = 0; k < 5; ++k) {
        GameObject& star = ui.button(rate, "Star" + std::to_string(k + 1), kCentre, {-200.0f + 100.0f * float(k), -10},
                                     {84, 84}, "", kGrey, {call(manager, level(), "RateOptions", k + 1)});
        GameObject& lit = ui.panel(star, "Lit", kCentre, {0, 0}, {72, 72}, kGold);
        lit.getComponent<Image>()->raycastTarget = false;
        lit.setActive(false);
        out.stars.push_back(&lit);
    }
    UiKit::backButton(ui.button(rate, "NotNow", kBottom, {0, 55}, {240, 60}, "ui.not_now", kGrey, op("Notnow")));
    out.rateUsPanel = &rate;

    // ---- the loading overlay
    GameObject& loading = ui.panel(canvas, "Loading", kCentre, {0, 0}, {0, 0}, {0.02f, 0.03f, 0.05f, 1});
    loading.getComponent<UiRect>()->anchorMin = {0, 0, 0};
    loading.getComponent<UiRect>()->anchorMax = {1, 1, 0};
    ui.label(loading, "Label", kCentre, {0, 0}, {600, 80}, "ui.loading", 44);
    loading.setActive(false);
    out.loading = &loading;
    return out;
}

}  // namespace kerb::worldgen
