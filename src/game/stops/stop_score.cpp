/*
 * Scores each stop from what the bus was doing on the last measured frame before boarding began.
 * Each late update first winds down a showing card, then turns the start of `isAnimation` into a
 * new card, then closes the level, and only after that measures the current approach. That order
 * makes served() read the previous frame's alignment and speed, and puts the last stop's card in
 * the list before levelDone() averages it. Opening a different bay resets the approach state; the
 * cards persist and feed the level's stars and summary.
 */
#include "game/stops/stop_score.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <utility>

#include <glm/geometric.hpp>

#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game/session/strings.h"
#include "game/menu/preferences.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/bus_controller.h"

namespace kerb::game {
namespace {

// The buffer bounds the output: a huge value would be cut off, not overrun it. 2.34 reads "2.3".
std::string oneDecimal(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", double(v));
    return text;
}

}  // namespace

void StopScore::describe(Describe<StopScore>& d) {
    d.field("cardPanel", &StopScore::cardPanel)
        .field("cardTitle", &StopScore::cardTitle)
        .field("cardStars", &StopScore::cardStars)
        .field("cardDetails", &StopScore::cardDetails)
        .field("levelStarsLabel", &StopScore::levelStarsLabel)
        .field("levelSummary", &StopScore::levelSummary)
        .field("completePanel", &StopScore::completePanel)
        .field("cardGap", &StopScore::cardGap)
        .field("arrivalRadius", &StopScore::arrivalRadius)
        .field("knockSpeed", &StopScore::knockSpeed)
        .field("cardSeconds", &StopScore::cardSeconds);
}

// Offset and angle must both meet a tier: 0.6 m at 4 degrees gives 2, not 3. Deductions come after
// the tier, so 3 stars with one contact and 35 seconds end at 1.
int StopScore::starsFor(const Card& c) {
    int stars = 1;
    if (c.offset <= 1.5f && c.angle <= 6.0f) stars = 2;
    if (c.offset <= 0.75f && c.angle <= 3.0f) stars = 3;
    stars -= c.contacts;
    if (c.seconds > kSlowSeconds) --stars;
    return std::max(stars, 1);
}

// A stop served as shown counts as 0 in the mean: 3 and 0 average 1.5, which lround takes up to 2.
// The empty list returns early, which also avoids dividing by zero.
int StopScore::levelStars(const std::vector<Card>& cards) {
    if (cards.empty()) return 0;
    int sum = 0;
    for (const Card& c : cards) sum += c.stars;
    return std::clamp(int(std::lround(double(sum) / double(cards.size()))), 1, PrefKeys::kMostStars);
}

std::string StopScore::starText(int stars) {
    std::string text;
    for (int k = 0; k < PrefKeys::kMostStars; ++k) text += k < stars ? "\u2605" : "\u2606";
    return text;
}

std::string StopScore::details(const StringTable& strings, const Card& c) {
    return strings.format(c.contacts == 1 ? "level.card.details.one" : "level.card.details",
                          {{"seconds", oneDecimal(c.seconds)},
                           {"metres", oneDecimal(c.offset)},
                           {"degrees", oneDecimal(c.angle)},
                           {"speed", oneDecimal(c.speedKmh)},
                           {"contacts", std::to_string(c.contacts)}});
}

// With a 1280 x 720 layout, a 600 x 400 panel and a gap of 16, the free strips are 340 wide and
// 160 high. A 300 x 100 card needs 332 across, so it goes left at (170, 360); one 320 wide needs
// 352 and goes under the panel at (640, 80).
std::optional<glm::vec2> StopScore::cardPlace(glm::vec2 layout, glm::vec2 panel, glm::vec2 card, float gap) {
    const glm::vec2 free = (layout - panel) * 0.5f;  // left of the panel, under it
    if (free.x >= card.x + 2.0f * gap && layout.y >= card.y + 2.0f * gap) return glm::vec2(free.x * 0.5f, layout.y * 0.5f);
    if (free.y >= card.y + 2.0f * gap && layout.x >= card.x + 2.0f * gap) return glm::vec2(layout.x * 0.5f, free.y * 0.5f);
    return std::nullopt;
}

// Runs every frame but acts only while both card and panel are up, so a card shown after the panel
// is moved too.
void StopScore::placeCardBesidePanel() {
    GameObject* card = cardPanel.get();
    const GameObject* panel = completePanel.get();
    if (!card || !card->activeSelf() || !panel || !panel->activeInHierarchy()) return;
    UiRect* cardRect = card->getComponent<UiRect>();
    const UiRect* panelRect = panel->getComponent<UiRect>();
    const Canvas* canvas = UiLayout::canvasOf(*card);
    const UiSystem* ui = engine().system<UiSystem>();
    if (!cardRect || !panelRect || !canvas || !ui) return;
    const glm::vec2 screen = ui->screenSize();
    const float scale = canvas->scaleFactor(screen);
    if (screen.x <= 0.0f || screen.y <= 0.0f || scale <= 0.0f) return;
    // The level is over: a new level loads the scene afresh, so the card is not put back.
    if (auto at = cardPlace(screen / scale, glm::vec2(panelRect->size), glm::vec2(cardRect->size), cardGap)) {
        // cardPlace() counts from the bottom left, so both anchors go there before the position is
        // set.
        cardRect->anchorMin = cardRect->anchorMax = {0.0f, 0.0f, 0.0f};
        cardRect->setAnchoredPosition(*at);
    } else {
        card->setActive(false);
    }
}

// Compares this frame's wheel bits with the last call's, so a wheel resting on a kerb counts once:
// from 0001 to 0011 is one mount. A wheel that leaves and climbs again counts again.
int StopScore::kerbsMounted(const GameObject& bus) {
    const BusController* drive = bus.getComponent<BusController>();
    if (!drive) return 0;
    unsigned now = 0, bit = 1;
    for (const auto* wheels : {&drive->frontWheels, &drive->rearWheels})
        for (const Handle<WheelCollider>& w : *wheels) {
            WheelHit hit;
            if (w.get() && w->groundHit(hit) && hit.collider.get() && hit.collider->gameObject().compareTag("Kerb")) now |= bit;
            bit <<= 1;
        }
    const int mounted = std::popcount(now & ~wheelsOnKerb_);
    wheelsOnKerb_ = now;
    return mounted;
}

void StopScore::lateUpdate() {
    G_manager* level = G_manager::Instance().get();
    GameObject* bus = G_manager::car().get();
    if (!level || !bus) return;
    float dt = engine().clock().deltaTime();

    // The card stays up while the passenger boards, then `cardSeconds` more.
    if (cardLeft_ > 0.0f && !level->isAnimation) {
        cardLeft_ -= dt;
        if (cardLeft_ <= 0.0f)
            if (GameObject* c = cardPanel.get()) c->setActive(false);
    }
    // Only the change to true serves a stop; `boarding_` keeps a long animation from adding a card
    // every frame.
    if (level->isAnimation && !boarding_) served();
    boarding_ = level->isAnimation;
    if (level->completionBegun() && !level->iscallonce && !recorded_) levelDone();
    placeCardBesidePanel();

    const Rigidbody* body = bus->getComponent<Rigidbody>();
    bool frozen = body && body->isFrozen();
    // served() clears `bay_`, so even the same bay, if open again, starts a fresh approach.
    if (GameObject* bay = BayAlignment::openBayThisFrame(engine()); bay && bay != bay_.get()) {
        bay_ = bay;  // a new stop is open: its approach starts
        arrived_ = false;
        approachTime_ = 0.0f;
        contacts_ = 0;
        measured_ = false;
    }
    // Forgetting the velocity here keeps the jump between the speeds before and after a freeze
    // from counting as a knock.
    if (!bay_ || frozen) {
        haveVelocity_ = false;
        return;
    }
    BayAlignment a;
    // A failed measurement leaves `last_` alone and adds no time, so served() uses the latest
    // successful one.
    if (!BayAlignment::measureThisFrame(engine(), *bus, *bay_, a)) return;
    // Arrival latches: rolling back out of the radius does not stop the clock.
    if (!arrived_ && a.offset() <= arrivalRadius) arrived_ = true;
    if (arrived_) approachTime_ += dt;

    glm::vec3 v = body ? body->velocity() : glm::vec3(0.0f);
    // The difference is between vectors, so a sharp change of direction counts as well as a loss
    // of speed: 2.0 to 0.5 m/s straight ahead is 1.5, above the default 1.2.
    if (haveVelocity_ && dt > 0.0f && glm::length(v - lastVelocity_) > knockSpeed) ++contacts_;
    // Kerbs count near the bay only: a wheel that clips a corner's kerb on the way there is not parking.
    const int mounted = kerbsMounted(*bus);
    // kerbsMounted() is called before arrival too, so a wheel already on a kerb at arrival is not
    // counted as newly mounted.
    if (arrived_) contacts_ += mounted;
    lastVelocity_ = v;
    haveVelocity_ = true;
    last_ = a;
    measured_ = true;
    const BusController* drive = bus->getComponent<BusController>();
    lastSpeedKmh_ = std::abs(drive ? drive->speedKmh() : glm::length(v) * 3.6f);
}

void StopScore::served() {
    if (!measured_) return;  // served before the bus was ever seen at the bay: nothing fair to score
    Card c;
    c.stop = int(cards_.size()) + 1;
    c.seconds = approachTime_;
    c.offset = last_.offset();
    c.angle = std::abs(last_.angle);
    c.speedKmh = lastSpeedKmh_;
    c.contacts = contacts_;
    // Taking the mark clears it, so it applies to this one stop.
    c.shown = std::exchange(shown_, false);
    c.stars = c.shown ? 0 : starsFor(c);
    cards_.push_back(c);
    // Another card needs a new measurement first.
    measured_ = false;
    bay_ = {};
    if (Text* t = cardTitle.get()) t->text = strings(engine()).format("level.card.title", {{"stop", std::to_string(c.stop)}});
    if (Text* t = cardStars.get()) t->text = c.shown ? strings(engine()).text("level.card.shown") : starText(c.stars);
    if (Text* t = cardDetails.get()) t->text = details(strings(engine()), c);
    if (GameObject* panel = cardPanel.get()) panel->setActive(true);
    cardLeft_ = cardSeconds;
}

void StopScore::levelDone() {
    recorded_ = true;
    int stars = levelStars();
    int sum = 0;
    for (const Card& c : cards_) sum += c.stars;
    if (Text* t = levelStarsLabel.get()) t->text = starText(stars);
    if (Text* t = levelSummary.get())
        t->text = strings(engine()).format(cards_.size() == 1 ? "level.summary.one" : "level.summary",
                                           {{"stars", std::to_string(sum)},
                                            {"most", std::to_string(size_t(PrefKeys::kMostStars) * cards_.size())},
                                            {"stops", std::to_string(cards_.size())}});
    PreferenceStore& store = preferences(engine());
    int n = store.readInt(PrefKeys::LevelLoad);
    // Only a better result for a level number in range is written, so replaying a level badly
    // keeps its best.
    if (stars > 0 && n >= 1 && n <= kLevels && stars > store.readInt(PrefKeys::BestStars(n)))
        store.writeInt(PrefKeys::BestStars(n), stars);
}

}  // namespace kerb::game
