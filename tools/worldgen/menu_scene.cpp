/*
 * Builds the menu scene as a list of root objects: light, camera, showroom, ads, sound, the
 * interface canvas and the menu manager. Buttons hold calls that name a target object, a component
 * type and an operation, so a press travels from the button to the menu manager or to a component
 * beside the panel concerned. Panels are created first, mostly inactive, and handles to the parts
 * that change are kept in local variables. The manager's component is added last, when those parts
 * exist, and receives the handles. Operation names are plain strings, so they must match what the
 * target component offers.
 */
#include "worldgen/menu_scene.h"

#include <string>

#include "game/ads/ad_manager.h"
#include "game/ads/ad_manager_cross_promotion.h"
#include "game/ads/facebook_ads.h"
#include "game/ads/google_ads.h"
#include "game/ads/hide_show_native.h"
#include "game/ads/native_ad_loader.h"
#include "game/ads/native_ad_show.h"
#include "game/ads/tavro_ads.h"
#include "game/level/level_table.h"
#include "game/menu/binding_row.h"
#include "game/menu/level_record.h"
#include "game/menu/menumanager.h"
#include "game/menu/my_audio_settings.h"
#include "game/menu/play_sound.h"
#include "game/level/pref_keys.h"
#include "game/menu/scrollbar_incrementer.h"
#include "game/menu/settings_page.h"
#include "game/menu/settings_row.h"
#include "game/menu/settings_rows.h"
#include "game/vehicle/rotate_coin.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/mask.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "worldgen/templates.h"
#include "worldgen/ui_kit.h"

namespace kerb::worldgen {
namespace {

const Color kPanel{0.05f, 0.08f, 0.12f, 0.9f};
const Color kGreen{0.2f, 0.65f, 0.3f, 1.0f};
const Color kBlue{0.15f, 0.4f, 0.75f, 1.0f};
const Color kGrey{0.35f, 0.38f, 0.42f, 1.0f};
const Color kGold{0.95f, 0.75f, 0.15f, 1.0f};
const Color kDim{0.0f, 0.0f, 0.0f, 0.6f};
const Color kRed{0.7f, 0.2f, 0.2f, 1.0f};

std::string number(int n) { return std::to_string(n); }

// Pins the anchors to the parent's opposite corners and sets the extra size to zero, so the object
// fills its parent at any screen size. The object must already have a UiRect.
void stretch(GameObject& o) {
    auto* r = o.getComponent<UiRect>();
    r->anchorMin = {0, 0, 0};
    r->anchorMax = {1, 1, 0};
    r->size = {0, 0, 0};
}

}  // namespace

// The returned order is the order of the push_back calls, not of creation: the manager is created
// before the canvas but goes in last. A new root has to be pushed here too, or the caller never
// receives it.
std::vector<GameObject*> buildMenuScene(SceneKit& kit) {
    std::vector<GameObject*> roots;

    GameObject& sun = kit.node(nullptr, "Sun");
    sun.transform().setLocalRotation(Transform::fromEuler({45.0f, -30.0f, 0.0f}));
    sun.addComponent<Light>().intensity = 1.1f;
    roots.push_back(&sun);
    GameObject& camera = kit.node(nullptr, "MenuCamera", {-9.0f, 4.5f, -14.0f});
    camera.setTag("MainCamera");
    camera.transform().lookAt({0.0f, 1.6f, 0.0f});
    camera.addComponent<Camera>().fieldOfView = 50.0f;
    camera.addComponent<AudioListener>();
    roots.push_back(&camera);

    // ---- the garage's showroom: the four buses on a turntable that turns them round
    GameObject& showroom = kit.node(nullptr, "Showroom");
    // The floor is 0.1 thick and centred at -0.05, which puts its upper face at height 0.
    kit.shape(showroom, "Floor", "cube", {0, -0.05f, 0}, {60, 0.1f, 60}, {0.3f, 0.32f, 0.36f, 1});
    kit.shape(showroom, "BackWall", "cube", {0, 6, 20}, {60, 12, 0.5f}, {0.22f, 0.25f, 0.3f, 1});
    GameObject& turntable = kit.node(&showroom, "Turntable", {0, 0.1f, 0});
    turntable.addComponent<game::Rotate_coin>();
    kit.shape(turntable, "Disc", "cylinder", {0, 0, 0}, {16, 0.2f, 16}, {0.7f, 0.7f, 0.72f, 1});
    // Being a child of the turntable, the holder carries the buses round with it. It sits 0.1
    // above the disc's centre, half the disc's height of 0.2, so the buses stand on the upper
    // face.
    GameObject& models = kit.node(&turntable, "BusModels", {0, 0.1f, 0});
    // The holder starts inactive, so no bus shows yet even though bus 0 is active inside it. The
    // menu manager gets the holder as planemodel and the single buses as planes.
    models.setActive(false);
    std::vector<Handle<GameObject>> planes;
    for (int bus = 0; bus < game::kBuses; ++bus) {
        GameObject& model = kit.node(&models, "Bus" + number(bus));
        addBusLook(kit, model, bus);
        model.setActive(bus == 0);
        // The position in this list is the bus number, the same index that addBusLook and the
        // price list use.
        planes.emplace_back(&model);
    }
    roots.push_back(&showroom);

    // ---- the ad orchestrator and the three networks; it keeps its object across scene loads
    GameObject& ads = kit.node(nullptr, "AdManager");
    ads.addComponent<game::AdManager>();
    ads.addComponent<game::GoogleAds>();
    ads.addComponent<game::FacebookAds>();
    ads.addComponent<game::TavroAds>();
    ads.addComponent<game::NativeAdLoader>();
    roots.push_back(&ads);

    // ---- sound
    GameObject& manager = kit.node(nullptr, "MenuManager");
    // This source is also handed to PlaySound and to the menu manager below, so three components
    // share one music source.
    auto& music = manager.addComponent<AudioSource>();
    music.clip = {"menu_music.ogg"};
    music.loop = true;
    music.music = true;
    GameObject& clickObject = kit.node(&manager, "Click");
    auto& click = clickObject.addComponent<AudioSource>();
    click.clip = {"click.wav"};
    // Without this the click would be heard as soon as the scene starts.
    click.playOnAwake = false;
    GameObject& claimSound = kit.node(&manager, "ClaimSound");
    claimSound.addComponent<AudioSource>().clip = {"coin.wav"};
    // Here the inactive object keeps the coin sound quiet at the start; the manager holds the
    // object itself, not its source, as claimsound.
    claimSound.setActive(false);

    GameObject& soundManager = kit.node(nullptr, "SoundManager");
    soundManager.addComponent<game::MyAudioSettings>();
    auto& effects = soundManager.addComponent<game::PlaySound>();
    effects.awakeAudioSources = {Handle<AudioSource>(music)};
    effects.buttonClickSound = {"click.wav"};
    effects.splashSound = {"splash.ogg"};
    effects.collectSound = {"coin.wav"};
    effects.mission_complete = {"level_complete.ogg"};
    effects.mission_failed = {"level_failed.ogg"};
    roots.push_back(&soundManager);

    UiKit ui(kit);
    GameObject& canvas = ui.canvas("Canvas");
    const char* menu = game::Menumanager::kType;
    // These two helpers make a one-call list aimed at the menu manager, without and with a number.
    // The call names the component by type, so it can be written here although the Menumanager is
    // added only at the end of the build.
    auto op = [&](const char* name) { return std::vector<ControlCall>{call(manager, menu, name)}; };
    auto opArg = [&](const char* name, int arg) { return std::vector<ControlCall>{call(manager, menu, name, arg)}; };

    // ---- main menu
    GameObject& main = ui.fill(canvas, "MainMenu");
    ui.label(main, "Title", kTop, {0, -90}, {900, 110}, "ui.kerbside", 84, kGold);
    ui.label(main, "Subtitle", kTop, {0, -165}, {900, 40}, "ui.city_bus_driver", 30);
    ui.button(main, "Play", kCentre, {0, 40}, {320, 90}, "ui.play", kGreen, op("Play"));
    ui.button(main, "Settings", kCentre, {0, -60}, {320, 70}, "ui.settings", kBlue, op("Setting"));
    ui.button(main, "Exit", kCentre, {0, -145}, {320, 70}, "ui.exit", kGrey, op("Exit"));
    const struct {
        const char* name;
        const char* text;
        const char* operation;
    } links[] = {{"RateUs", "ui.rate_us", "Rateus"}, {"MoreApps", "ui.more_apps", "MoreApps"}, {"Share", "ui.share", "Share"},
                 {"Privacy", "ui.privacy", "privicy"}, {"MoreGames1", "ui.new_game", "AdLink1"}, {"MoreGames2", "ui.top_game", "AdLink2"}};
    // Six links, 150 apart and 140 wide, centred on the screen: the first sits at -375 and the
    // last at +375, with gaps of 10.
    for (int k = 0; k < 6; ++k)
        ui.button(main, links[k].name, kBottom, {-375.0f + 150.0f * float(k), 50}, {140, 56}, links[k].text, kGrey,
                  op(links[k].operation));

    // The cross-promotion cards, one shown at a time: the arrow brings up another, the X closes the panel.
    GameObject& promo = ui.panel(main, "CrossPromotion", kRight, {-140, 40}, {240, 260}, kPanel);
    std::vector<Handle<GameObject>> cards;
    const char* promoOps[] = {"OpenPromo01", "OpenPromo02", "OpenPromo03", "OpenPromo04"};
    for (int k = 0; k < 4; ++k) {
        GameObject& card = ui.button(promo, "Card" + number(k + 1), kCentre, {0, -10}, {200, 200}, "ui.game_" + number(k + 1),
                                     kBlue, {});
        // The call goes to the Ad_Manager on the panel, which is added further down, once the
        // cards and the cancel button it refers to exist.
        card.getComponent<Button>()->onClick = {call(promo, game::Ad_Manager::kType, promoOps[k])};
        // One card starts active; cards keeps them in order, so index 0 is the visible one.
        card.setActive(k == 0);
        cards.emplace_back(&card);
    }
    GameObject& cancel = ui.button(promo, "Cancel", kTopRight, {-18, -18}, {32, 32}, "X", kGrey,
                                   {call(promo, game::Ad_Manager::kType, "HidePanel")});
    ui.button(promo, "Another", kBottomRight, {-18, 18}, {32, 32}, ">", kGrey, {call(promo, game::Ad_Manager::kType, "CloseAd")});
    auto& crossPromotion = promo.addComponent<game::Ad_Manager>();
    crossPromotion.ads = cards;
    crossPromotion.cancelBtn = cancel;

    // The button gets no call yet, because the panel it opens is built further down; its onClick
    // is filled in there.
    GameObject& nativeButton = ui.button(main, "SponsoredButton", kLeft, {140, 40}, {200, 60}, "ui.sponsored", kGold, {});

    // ---- garage
    GameObject& garage = ui.fill(canvas, "Garage");
    garage.setActive(false);
    ui.label(garage, "Title", kTop, {0, -50}, {600, 70}, "ui.garage", 48, kGold);
    // Four garage buttons share one operation and differ by its number: 0 previous, 1 next, 2
    // select, 3 back. Changing a number here means changing planeselection as well.
    ui.button(garage, "Previous", kLeft, {90, 0}, {110, 110}, "<", kGrey, opArg("planeselection", 0));
    ui.button(garage, "Next", kRight, {-90, 0}, {110, 110}, ">", kGrey, opArg("planeselection", 1));
    ui.button(garage, "Select", kBottom, {140, 70}, {240, 80}, "ui.select", kGreen, opArg("planeselection", 2));
    UiKit::backButton(ui.button(garage, "Back", kBottomLeft, {110, 60}, {160, 64}, "ui.back", kGrey, opArg("planeselection", 3)));
    GameObject& buy = ui.button(garage, "Buy", kBottom, {-140, 70}, {240, 80}, "ui.buy", kGold, op("buyVehicle"));
    GameObject& stats = ui.panel(garage, "Stats", kTopLeft, {220, -195}, {360, 200}, kPanel);
    // The pointers are filled in the order speed, handling, acceleration, and are read by index
    // when the manager is wired up, so the names, texts and bars must keep the same order.
    Image* bars[3] = {};
    const char* statNames[] = {"Speed", "Handling", "Acceleration"};
    const char* statTexts[] = {"ui.speed", "ui.handling", "ui.acceleration"};
    for (int k = 0; k < 3; ++k) {
        ui.label(stats, std::string(statNames[k]) + "Label", kTopLeft, {80, -40.0f - 55.0f * float(k)}, {140, 36},
                 statTexts[k], 22);
        GameObject& track = ui.panel(stats, std::string(statNames[k]) + "Bar", kTopLeft, {250, -40.0f - 55.0f * float(k)},
                                     {180, 22}, {0.15f, 0.15f, 0.15f, 1});
        // The fill covers its whole track, and its horizontal fill amount sets how much is drawn.
        // It starts at 0, so a bar is empty until a bus's value is set.
        GameObject& fill = ui.fill(track, "Fill");
        Image& bar = UiKit::image(fill, kGreen);
        bar.fillMethod = Image::Horizontal;
        bar.setFillAmount(0.0f);
        bars[k] = &bar;
    }
    ui.label(garage, "PriceCaption", kTopRight, {-230, -180}, {300, 40}, "ui.price", 24);
    // The zero is a placeholder; the Text is kept so that the manager can write the real price,
    // and the cash below works the same way.
    Text& price = ui.label(garage, "Price", kTopRight, {-230, -220}, {300, 50}, "0", 36, kGold);
    ui.label(garage, "CashCaption", kTopRight, {-230, -280}, {300, 40}, "ui.cash", 24);
    Text& cash = ui.label(garage, "Cash", kTopRight, {-230, -320}, {300, 50}, "0", 36, kGold);
    GameObject& noCash = ui.panel(garage, "NotEnoughCash", kCentre, {0, 150}, {560, 140}, kPanel);
    ui.label(noCash, "Text", kCentre, {0, 25}, {520, 50}, "ui.not_enough_cash_complete_levels_to", 24);
    UiKit::backButton(ui.button(noCash, "Ok", kBottom, {0, 35}, {140, 50}, "ui.ok", kGrey, op("LessCashMsg")));
    noCash.setActive(false);
    // Unlike the panel before it, this one has no button of its own, so something else has to hide
    // it after it is shown.
    GameObject& notOwned = ui.panel(garage, "NotOwned", kCentre, {0, 150}, {560, 100}, kPanel);
    ui.label(notOwned, "Text", kCentre, {0, 0}, {520, 50}, "ui.buy_this_bus_first", 26);
    notOwned.setActive(false);

    // ---- level list: twelve levels in a row that scrolls sideways, the eleven after the first under a
    // lock until unlocked
    GameObject& levels = ui.fill(canvas, "LevelSelection");
    levels.setActive(false);
    ui.label(levels, "Title", kTop, {0, -50}, {600, 70}, "ui.select_level", 48, kGold);
    // The distance between the middles of neighbouring level buttons. Twelve levels make a row
    // 2160 wide behind a window of 1100, so about six buttons show at once.
    constexpr float kLevelSpacing = 180.0f;
    GameObject& list = ui.rect(levels, "List", kCentre, {0, 40}, {1100, 190});
    // The mask cuts off the parts of the row outside the list, which is what makes it look like a
    // scrolling window.
    list.addComponent<Mask>();
    GameObject& row = ui.rect(list, "Row", kLeft, {0, 0}, {kLevelSpacing * game::kLevels, 190});
    // With the pivot on its left edge, the row starts flush with the list's left side, so level 1
    // is in view first.
    row.getComponent<UiRect>()->pivot = {0.0f, 0.5f, 0.0f};
    std::vector<Handle<GameObject>> locks;
    for (int n = 1; n <= game::kLevels; ++n) {
        // Each button is centred in its slot: level 1 at 180 x 0.5 = 90, level 2 at 270. The
        // operation takes a level index from 0, so level 1 sends 0.
        GameObject& b = ui.button(row, "Level" + number(n), kLeft, {kLevelSpacing * (float(n) - 0.5f), 0}, {150, 150},
                                  number(n), kBlue, opArg("levelselection", n - 1));
        // The best stars and coins, along the foot of the button (under the lock while locked).
        auto& record = b.addComponent<game::LevelRecord>();
        // The record counts levels from 1, unlike the index sent by the button.
        record.level = n;
        record.record = ui.label(b, "Record", kBottom, {0, 18}, {146, 30}, "", 18, kGold);
        if (n > 1) {
            GameObject& lock = ui.panel(b, "Lock", kCentre, {0, 0}, {150, 150}, {0.05f, 0.05f, 0.05f, 0.8f});
            // A lock takes the press away from the level under it and says what opens it.
            lock.addComponent<Button>().onClick = opArg("LockedLevel", n - 1);
            // At the foot of the lock, clear of the level's number in the middle of the button.
            ui.label(lock, "Label", kBottom, {0, 24}, {150, 40}, "ui.locked", 22, kGold);
            // Level 1 has no lock, so the list is shifted: the lock of level n is at index n - 2,
            // and locks[0] belongs to level 2.
            locks.emplace_back(&lock);
        }
    }
    GameObject& bar = ui.panel(levels, "Scrollbar", kBottom, {0, 150}, {700, 16}, {0.15f, 0.15f, 0.15f, 1});
    auto& scrollbar = bar.addComponent<Scrollbar>();
    // The scroll view sits on the masked list and moves the row inside it; the scrollbar is linked
    // by handle, so it can live outside the list.
    auto& scrolling = list.addComponent<ScrollView>();
    scrolling.content = row;
    scrolling.scrollbar = scrollbar;
    GameObject& back = ui.button(levels, "ScrollBack", kBottom, {-400, 150}, {70, 60}, "<", kGrey, {});
    GameObject& forward = ui.button(levels, "ScrollForward", kBottom, {400, 150}, {70, 60}, ">", kGrey, {});
    // Both arrows are created before this loop because each needs a handle to the other's button.
    // The left one decrements the scrollbar and the right one increments it.
    for (GameObject* arrow : {&back, &forward}) {
        auto& scroll = arrow->addComponent<game::ScrollbarIncrementer>();
        scroll.Target = scrollbar;
        scroll.TheOtherButton = *(arrow == &back ? forward : back).getComponent<Button>();
        arrow->getComponent<Button>()->onClick = {
            call(*arrow, game::ScrollbarIncrementer::kType, arrow == &back ? "Decrement" : "Increment")};
    }
    GameObject& locked = ui.panel(levels, "LockedMessage", kTop, {0, -130}, {620, 70}, kPanel);
    Text& lockedText = ui.label(locked, "Text", kCentre, {0, 0}, {600, 60}, "", 28, kGold);
    // The message lies over the level screen, so it is taken out of press handling and does not
    // block what is under it.
    locked.getComponent<Image>()->raycastTarget = false;
    locked.setActive(false);
    UiKit::backButton(ui.button(levels, "Back", kBottomLeft, {110, 60}, {160, 64}, "ui.back", kGrey, op("BackLevel")));
    ui.button(levels, "Garage", kBottomRight, {-110, 60}, {160, 64}, "ui.garage", kGrey, op("BackToSelection"));

    // ---- settings: a tab per section, each section's rows from the settings table, one under another
    GameObject& settings = ui.panel(canvas, "Settings", kCentre, {0, 0}, {1060, 660}, kPanel);
    settings.setActive(false);
    ui.keyed(ui.label(settings, "Title", kTop, {0, -40}, {600, 60}, "", 44, kGold), "settings.title");
    auto& page = settings.addComponent<game::SettingsPage>();
    const auto& rows = game::settingsRows();
    // sections is filled by section number, while the three mark lists are picked out of the rows
    // by their preference key. If the table had no row with that key, the matching list would
    // reach the manager empty.
    std::vector<Handle<GameObject>> sections, soundOnOff, musicOnOff, modeMarks;
    for (int k = 0; k < game::kSettingsSections; ++k) {
        const auto section = game::SettingsSection(k);
        const std::string title(game::sectionTitle(section));
        constexpr float kTabSpacing = 200.0f, kTabWidth = 190.0f;
        // Centres the tabs on the panel: with five sections the middles fall at -400, -200, 0, 200
        // and 400, and the width of 190 leaves gaps of 10.
        const float tabX = kTabSpacing * (float(k) - 0.5f * float(game::kSettingsSections - 1));
        GameObject& tab = ui.button(settings, "Tab" + number(k), kTop, {tabX, -110}, {kTabWidth, 56}, "", kBlue,
                                    {call(settings, game::SettingsPage::kType, "showSection", k)});
        ui.keyed(ui.label(tab, "Label", kCentre, {0, 0}, {kTabWidth, 56}, "", 23), title);
        GameObject& tabMark = ui.panel(tab, "Selected", kBottom, {0, -6}, {kTabWidth, 8}, kGold);
        tabMark.getComponent<Image>()->raycastTarget = false;
        // The first tab is marked and the first area below is active, and the two must agree,
        // since the page shows them as a pair.
        tabMark.setActive(k == 0);
        page.tabMarks.emplace_back(&tabMark);
        // These names follow the order of the SettingsSection values. The assertion checks only
        // how many there are, so reordering the sections means reordering this list by hand.
        const char* names[] = {"Audio", "Controls", "Graphics", "Accessibility", "Keys"};
        static_assert(std::size(names) == game::kSettingsSections);
        GameObject& area = ui.rect(settings, names[k], kTop, {0, -370}, {980, 460});
        area.setActive(k == 0);
        sections.emplace_back(&area);
        // Counts only the rows placed in this section. Entries of other sections are skipped
        // before it advances, so the rows close up at -30, -88, -146 and so on.
        int line = 0;
        for (const game::SettingsRowEntry& entry : rows) {
            if (entry.section != section) continue;
            const std::string key(entry.key);
            GameObject& rowObject = ui.rect(area, key, kTop, {0, -30.0f - 58.0f * float(line++)}, {980, 52});
            Text& caption = ui.keyed(ui.label(rowObject, "Label", kLeft, {210, 0}, {420, 48}, "", 26), entry.label);
            caption.alignment = Text::MiddleLeft;
            auto& setting = rowObject.addComponent<game::SettingsRow>();
            setting.key = key;
            // The row's own operation, or the menu's where the menu owns the switch.
            auto press = [&](int option) {
                // With no menu operations the press goes to the row's own component together with
                // the option number. Otherwise the option picks an operation by index, so such an
                // entry needs one operation for each option its control offers.
                if (entry.menuOperations.empty()) return std::vector<ControlCall>{call(rowObject, game::SettingsRow::kType, "press", option)};
                return op(entry.menuOperations[size_t(option)].c_str());
            };
            switch (entry.kind) {
                case game::SettingKind::Toggle: {
                    GameObject& b = ui.button(rowObject, "Switch", kRight, {-120, 0}, {220, 48}, "", kGrey, press(0));
                    // The state in a word and in colour: a green tick for on, a red cross for off.
                    Text& word = ui.keyed(ui.label(b, "Label", kCentre, {25, 0}, {150, 44}, "", 24), game::SettingsRow::kOn);
                    setting.valueText = word;
                    // The two marks share one place and exactly one starts active, the tick. Their
                    // order in marks is on first, off second.
                    GameObject& on = ui.panel(b, "On", kLeft, {30, 0}, {36, 36}, kGreen);
                    ui.label(on, "Mark", kCentre, {0, 0}, {36, 36}, "\u2713", 26);
                    GameObject& off = ui.panel(b, "Off", kLeft, {30, 0}, {36, 36}, kRed);
                    ui.label(off, "Mark", kCentre, {0, 0}, {36, 36}, "\u2717", 26);
                    off.setActive(false);
                    for (GameObject* mark : {&on, &off}) mark->getComponent<Image>()->raycastTarget = false;
                    setting.marks = {on, off};
                    // The menu manager gets handles to these same marks, so this must come after
                    // setting.marks is filled.
                    if (entry.key == game::PrefKeys::Sound) soundOnOff = setting.marks;
                    if (entry.key == game::PrefKeys::Music) musicOnOff = setting.marks;
                    break;
                }
                case game::SettingKind::Choice: {
                    // The choices share a strip 540 wide. Three of them get 180 each, with buttons
                    // 170 wide centred at -450, -270 and -90 from the right edge.
                    const float width = 540.0f / float(entry.choices.size());
                    for (size_t c = 0; c < entry.choices.size(); ++c) {
                        GameObject& b = ui.button(rowObject, "Choice" + number(int(c)), kRight,
                                                  {-540.0f + width * (float(c) + 0.5f), 0}, {width - 10.0f, 48},
                                                  "", kBlue, press(int(c)));
                        ui.keyed(ui.label(b, "Label", kCentre, {0, 0}, {width - 10.0f, 48}, "", 20), entry.choices[c]);
                        GameObject& mark = ui.panel(b, "Selected", kBottom, {0, -5}, {width - 10.0f, 7}, kGold);
                        mark.getComponent<Image>()->raycastTarget = false;
                        mark.setActive(false);
                        // Marks go in by choice index and start hidden; which one shows is decided
                        // when the scene runs.
                        setting.marks.emplace_back(&mark);
                    }
                    if (entry.key == game::PrefKeys::ControlMode) modeMarks = setting.marks;
                    break;
                }
                case game::SettingKind::Action:
                    // An action row is a single button whose caption is its first choice; at(0)
                    // throws if the entry has none, so a bad table entry stops the generation.
                    ui.keyed(ui.label(ui.button(rowObject, "Do", kRight, {-270, 0}, {530, 48}, "", kBlue, press(0)), "Label",
                                      kCentre, {0, 0}, {530, 48}, "", 20),
                             entry.choices.at(0));
                    break;
                case game::SettingKind::Slider: {
                    GameObject& track = ui.rect(rowObject, "Slider", kRight, {-290, 0}, {420, 30});
                    auto& slider = track.addComponent<Slider>();
                    // The limits and the whole-number rule are set before the value, so that
                    // setValue works with this row's range and not with the slider's defaults. The
                    // text beside it starts from the same number.
                    slider.minValue = float(entry.low);
                    slider.maxValue = float(entry.high);
                    slider.wholeNumbers = true;
                    slider.interactable = true;
                    slider.setValue(float(entry.absent));
                    setting.slider = slider;
                    setting.valueText = ui.label(rowObject, "Value", kRight, {-40, 0}, {70, 48}, number(entry.absent), 26);
                    break;
                }
            }
        }
    }
    // The keys section: each action's two keys and gamepad button.
    GameObject& keysArea = *sections[size_t(game::SettingsSection::Keys)];
    for (int a = 0; a < int(Action::Count); ++a) {
        GameObject& rowObject = ui.rect(keysArea, std::string(actionName(Action(a))), kTop, {0, -30.0f - 58.0f * float(a)}, {980, 52});
        ui.keyed(ui.label(rowObject, "Label", kLeft, {210, 0}, {420, 48}, "", 26), game::bindingLabel(a)).alignment = Text::MiddleLeft;
        auto& binding = rowObject.addComponent<game::BindingRow>();
        binding.action = a;
        // The pad slot is the last one, so the bound is inclusive: slots 0 and 1 are the keys at
        // -450 and -270, and slot 2 is the pad at -90.
        for (int slot = 0; slot <= game::BindingRow::kPadSlot; ++slot) {
            GameObject& b = ui.button(rowObject, slot == game::BindingRow::kPadSlot ? "Pad" : "Key" + number(slot + 1), kRight,
                                      {-450.0f + 180.0f * float(slot), 0}, {170, 48}, game::BindingRow::kNone,
                                      slot == game::BindingRow::kPadSlot ? kGrey : kBlue,
                                      {call(rowObject, game::BindingRow::kType, "listen", slot)});
            // Relies on ui.button giving its button a child named "Label". Texts are stored by
            // slot number, the same number the button sends to listen.
            binding.slotTexts.emplace_back(b.findChild("Label")->getComponent<Text>());
        }
    }
    // Handed over once the loops are done; sections and tabMarks are parallel lists, indexed by
    // the number that each tab passes to showSection.
    page.sections = sections;
    UiKit::backButton(ui.button(settings, "Back", kBottom, {0, 50}, {200, 64}, "ui.back", kGrey, op("BackSettings")));

    // ---- quit dialog
    GameObject& quit = ui.panel(canvas, "QuitDialog", kCentre, {0, 0}, {560, 260}, kPanel);
    quit.setActive(false);
    ui.label(quit, "Question", kTop, {0, -60}, {520, 60}, "ui.quit_the_game", 36);
    ui.button(quit, "Yes", kBottom, {-120, 60}, {200, 70}, "ui.yes", kGreen, op("Yes"));
    UiKit::backButton(ui.button(quit, "No", kBottom, {120, 60}, {200, 70}, "ui.no", kGrey, op("No")));

    // ---- the native ad panel, opened from the main menu
    GameObject& native = ui.panel(canvas, "NativeAdPanel", kCentre, {0, 0}, {720, 480}, {0.95f, 0.95f, 0.95f, 1});
    native.setActive(false);
    auto& panel = native.addComponent<game::NativeAdShow>();
    // Makes an empty picture holder at the given place; the texture is filled in later. It returns
    // the object because the panel's fields refer to objects, which is also why the labels below
    // end in gameObject().
    auto raw = [&](const char* name, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) -> GameObject& {
        GameObject& o = ui.rect(native, name, anchor, at, size);
        o.addComponent<RawImage>();
        return o;
    };
    const Color ink{0.1f, 0.1f, 0.12f, 1};
    panel.adChoiceTexture = raw("AdChoices", kTopRight, {-20, -20}, {30, 30});
    panel.appIcon = raw("Icon", kTopLeft, {70, -70}, {100, 100});
    panel.headlines = ui.label(native, "Headline", kTopLeft, {330, -50}, {400, 50}, "", 28, ink).gameObject();
    panel.store = ui.label(native, "Store", kTopLeft, {250, -100}, {240, 36}, "", 20, ink).gameObject();
    GameObject& rating = ui.rect(native, "Rating", kTopLeft, {480, -100}, {200, 36});
    // Five steps, 40 apart and 36 wide, fill the 200 of the rating strip. They start hidden, so no
    // rating shows until one is known.
    for (int k = 0; k < 5; ++k) {
        GameObject& step = ui.panel(rating, "Stars" + number(k + 1), kLeft, {20.0f + 40.0f * float(k), 0}, {36, 36}, kGold);
        step.setActive(false);
    }
    panel.starRating = rating;
    panel.bodyText = ui.label(native, "Body", kCentre, {0, 90}, {660, 60}, "", 20, ink).gameObject();
    panel.bigImage = raw("BigImage", kCentre, {0, -20}, {640, 200});
    GameObject& action = ui.panel(native, "CallToAction", kBottom, {120, 50}, {260, 64}, kGreen);
    panel.buttonText = ui.label(action, "Label", kCentre, {0, 0}, {240, 56}, "ui.install", 26).gameObject();
    // The component sits on the main menu's button and not on the panel, so it stays usable while
    // the panel is inactive. The panel's Close button calls back to it for the same reason.
    auto& showHide = nativeButton.addComponent<game::hideShowNative>();
    showHide.nativeadObject = native;
    nativeButton.getComponent<Button>()->onClick = {call(nativeButton, game::hideShowNative::kType, "show")};
    UiKit::backButton(ui.button(native, "Close", kBottom, {-180, 50}, {200, 64}, "ui.close", kGrey,
                                {call(nativeButton, game::hideShowNative::kType, "Hide")}));

    // ---- the first-run reward, over everything
    GameObject& reward = ui.panel(canvas, "RewardPanel", kCentre, {0, 0}, {0, 0}, kDim);
    stretch(reward);
    GameObject& box = ui.panel(reward, "Box", kCentre, {0, 0}, {620, 340}, kPanel);
    ui.label(box, "Title", kTop, {0, -60}, {560, 60}, "ui.welcome_aboard", 42, kGold);
    ui.label(box, "Text", kCentre, {0, 10}, {560, 60}, "ui.claim_100_cash_to_start_your", 26);
    ui.button(box, "Claim", kBottom, {-120, 60}, {220, 76}, "ui.claim", kGreen, op("claim_car"));
    UiKit::backButton(ui.button(box, "Later", kBottom, {130, 60}, {200, 64}, "ui.later", kGrey, op("Notnow")));

    // ---- shown on every panel when this run's progress cannot be saved
    // (Between the panels' content and the main menu's row of links, and never in the way of a press.)
    GameObject& notice = ui.panel(canvas, "SaveNotice", kBottom, {0, 132}, {1100, 44}, {0.45f, 0.08f, 0.06f, 0.92f});
    notice.getComponent<Image>()->raycastTarget = false;
    Text& noticeText = ui.label(notice, "Text", kCentre, {0, 0}, {1080, 40}, "", 18);
    notice.setActive(false);

    // Created last on the canvas and fully opaque, so that it hides the other panels while it is
    // shown.
    GameObject& loading = ui.panel(canvas, "Loading", kCentre, {0, 0}, {0, 0}, {0.02f, 0.03f, 0.05f, 1});
    stretch(loading);
    ui.label(loading, "Label", kCentre, {0, 0}, {600, 80}, "ui.loading", 44);
    loading.setActive(false);
    roots.push_back(&canvas);

    // From here on the handles gathered above are handed to the manager. A panel or text added to
    // the menu needs its line here if the manager is to switch or write it.
    auto& m = manager.addComponent<game::Menumanager>();
    m.musicSource = music;
    m.mainmenu = main;
    m.planeSelection = garage;
    m.planemodel = models;
    m.levelSelection = levels;
    m.SettingsPanel = settings;
    m.QuitOptions = quit;
    m.Claim_panel = reward;
    m.Loading = loading;
    m.clickSource = click;
    // These lists are read by position, so their order carries meaning: locks start at level 2,
    // planes at bus 0, and the mark lists keep the order of their rows.
    m.LockLevels = locks;
    m.planes = planes;
    m.soundOnOff = soundOnOff;
    m.musicOnOff = musicOnOff;
    // One price per bus, in the same order as planes. The four are written out one by one, so a
    // change in the number of buses needs a change here too.
    m.vehiclePrices = {kBusPrices[0], kBusPrices[1], kBusPrices[2], kBusPrices[3]};
    m.buyButton = buy;
    // The field names do not tell the two notices apart: displayMessageText is the panel about too
    // little cash, and displayCashText is the one asking the player to buy the bus first.
    m.displayMessageText = noCash;
    m.displayCashText = notOwned;
    m.Speed = *bars[0];
    m.Handling = *bars[1];
    m.Acceleration = *bars[2];
    m.vehiclePricePlaceHolder = price;
    m.cashPlaceHolder = cash;
    m.claimsound = claimSound;
    // The same source as clickSource above, so a change to the click's clip reaches both fields.
    m.BtnSound = click;
    m.controlModeMarks = modeMarks;
    m.lockedLevelMessage = locked;
    m.lockedLevelText = lockedText;
    m.saveNotice = notice;
    m.saveNoticeText = noticeText;
    roots.push_back(&manager);
    return roots;
}

}  // namespace kerb::worldgen
