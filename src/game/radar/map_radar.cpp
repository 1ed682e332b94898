#include "game/radar/map_radar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "game/level/g_manager.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_rect.h"

namespace kerb::game {

void MApRadar::describe(Describe<MApRadar>& d) { d.field("playerPos", &MApRadar::playerPos); }

void MApRadar::RegisterRadarObjects(GameObject& owner, const Image& image) {
    GameObject& dot = owner.engine().instantiate(image.gameObject());
    radarobjects().push_back(RadarObject{Handle<Image>(dot.getComponent<Image>()), Handle<GameObject>(owner)});
}

void MApRadar::RemoveRadarObject(const GameObject& owner) {
    std::vector<RadarObject> kept;
    for (const RadarObject& entry : radarobjects()) {
        if (entry.Owner.get() == &owner) {
            if (Image* icon = entry.Icon.get()) owner.engine().destroy(icon->gameObject());
        } else {
            kept.push_back(entry);
        }
    }
    radarobjects() = std::move(kept);
}

void MApRadar::update() {
    playerPos = G_manager::car();
    DrawRadarDots();
}

void MApRadar::DrawRadarDots() {
    const Transform& bus = playerPos->transform();
    const glm::vec3 centre = transform().position(), busAt = bus.position();
    const float busYaw = bus.yaw();
    // A dot farther out than the panel reaches is held at its rim, still pointing the way: the stops of a
    // level lie farther apart than the panel shows, and the next one must not vanish off its edge.
    const UiRect* panel = gameObject().getComponent<UiRect>();
    const float rim = panel ? std::min(panel->size.x, panel->size.y) * 0.5f : INFINITY;
    // The dots are the panel's children: their places are turned into its axes with one matrix, not by
    // a walk up the interface's parents for every dot; the panel stays where it is, so the matrix is
    // inverted again only once it has moved.
    if (const glm::mat4 toWorld = transform().localToWorld(); std::memcmp(&toWorld, &panelToWorld, sizeof toWorld) != 0) {
        panelToWorld = toWorld;
        worldToPanel = glm::inverse(toWorld);
    }
    const glm::mat4& toPanel = worldToPanel;
    std::vector<RadarObject>& entries = radarobjects();
    for (size_t i = 0; i < entries.size();) {
        RadarObject& entry = entries[i];
        GameObject* owner = entry.Owner.get();
        Image* icon = entry.Icon.get();
        if (!owner || !icon) {
            // Its owner went without unregistering (or its dot was destroyed): it can never be drawn
            // again, so it leaves the registry instead of leaving a stale dot on the panel.
            if (icon) engine().destroy(icon->gameObject());
            entries.erase(entries.begin() + std::ptrdiff_t(i));
            continue;
        }
        const glm::vec3 ownerAt = owner->transform().position(), d = ownerAt - busAt;
        const UiRect* iconRect = icon->gameObject().getComponent<UiRect>();
        const float inset = iconRect ? std::max(iconRect->size.x, iconRect->size.y) * 0.5f : 0.0f;
        const float dist =
            std::min(glm::distance(busAt, ownerAt) * mapScale, std::max(rim - inset, 0.0f));
        const float angle = std::atan2(d.x, d.z) * 57.29578f - 270.0f - busYaw;
        const float theta = angle * 0.017453292f;
        GameObject& dot = icon->gameObject();
        dot.setParent(&gameObject(), true);
        const glm::vec3 at = centre + glm::vec3(-dist * std::cos(theta), dist * std::sin(theta), 0.0f);
        dot.transform().setLocalPosition(glm::vec3(toPanel * glm::vec4(at, 1.0f)));
        ++i;
    }
}

}  // namespace kerb::game
