#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/stops/bay_alignment.h"
#include "platform/core/behaviour.h"

namespace kerb {
class Text;
}

namespace kerb {
class StringTable;
}

namespace kerb::game {

// A score card for every stop served. From the moment the bus arrives (its middle within
// `arrivalRadius` of the open bay's middle) until the stop is served it keeps the time, the contacts
// (knocks that change the bus's velocity by more than `knockSpeed` in one frame since the stop opened: a
// car, a wall; and every wheel that mounts a kerb, a collider tagged "Kerb", after the bus arrived)
// and, while the bus stands in the bay, its alignment and speed. When the stop is served the card shows
// them with 1 to 3 stars while the passenger boards and `cardSeconds` after; once the level's reward is paid the complete panel shows the
// level's stars (the rounded mean of its stops) and the best per level is kept ("BestStars<n>").
class StopScore : public Behaviour<StopScore> {
public:
    static constexpr const char* kType = "StopScore";
    static void describe(Describe<StopScore>& d);

    struct Card {
        int stop = 0;           // 1-based, in serving order
        float seconds = 0.0f;   // from arrival to served
        float offset = 0.0f;    // metres from the ideal spot
        float angle = 0.0f;     // degrees off the bay's direction, either way
        float speedKmh = 0.0f;  // at the moment it was served
        int contacts = 0;       // knocks on the approach
        int stars = 1;          // 0 for a stop the autopilot was shown to serve
        bool shown = false;     // "Show me" was asked on the way to it
    };

    // The stars a stop earns: 3 for a bus within 0.75 m and 3 degrees of the ideal spot, 2 within 1.5 m
    // and 6 degrees, else 1; one less for every contact and for more than `kSlowSeconds` between
    // arrival and served; never below 1.
    static int starsFor(const Card& card);
    // The level's stars: the mean of its stops', rounded; 0 without a scored stop.
    static int levelStars(const std::vector<Card>& cards);
    static std::string starText(int stars);  // "★★☆"
    static std::string details(const StringTable& strings, const Card& card);
    static constexpr float kSlowSeconds = 30.0f;
    // Where the card's middle goes while a centred panel of `panel` layout units is up on a screen of
    // `layout` units (origin bottom left): in the middle of the free strip left of the panel when it is
    // wide enough, else under the panel, else nowhere (the card is hidden). `gap` is kept all round.
    static std::optional<glm::vec2> cardPlace(glm::vec2 layout, glm::vec2 panel, glm::vec2 card, float gap);

    Handle<GameObject> cardPanel;
    Handle<Text> cardTitle;
    Handle<Text> cardStars;
    Handle<Text> cardDetails;
    Handle<Text> levelStarsLabel;   // on the complete panel
    Handle<Text> levelSummary;      // on the complete panel
    // The complete panel: while it is up, the last stop's card moves clear of it (see cardPlace).
    Handle<GameObject> completePanel;
    float cardGap = 16.0f;  // layout units between the card, the panel and the screen's edges
    float arrivalRadius = 15.0f;
    float knockSpeed = 1.2f;  // m/s within one frame
    float cardSeconds = 5.0f;

    // Late, after the frame's delayed calls: the reward that ends a level is paid by one of them.
    void lateUpdate() override;

    const std::vector<Card>& cards() const { return cards_; }
    // The contacts counted so far on the way to the open stop.
    int approachContacts() const { return contacts_; }
    // The next stop served is scored as shown: no stars, and its card says "shown".
    void markShown() { shown_ = true; }
    int levelStars() const { return levelStars(cards_); }

private:
    void served();
    void levelDone();
    void placeCardBesidePanel();
    // Counts the wheels that have mounted a kerb since the last frame.
    int kerbsMounted(const GameObject& bus);

    std::vector<Card> cards_;
    Handle<GameObject> bay_;   // the bay being approached
    bool arrived_ = false;
    float approachTime_ = 0.0f;
    int contacts_ = 0;
    bool measured_ = false;
    BayAlignment last_;
    float lastSpeedKmh_ = 0.0f;
    glm::vec3 lastVelocity_{0.0f};
    bool haveVelocity_ = false;
    unsigned wheelsOnKerb_ = 0;  // a bit per wheel, front wheels first
    bool boarding_ = false;
    float cardLeft_ = 0.0f;
    bool recorded_ = false;
    bool shown_ = false;
};

}  // namespace kerb::game
