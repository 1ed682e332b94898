#include "platform/render/interface_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/quad_batch.h"
#include "platform/render/text_layout.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"

namespace kerb {
namespace {

constexpr Color kButton{0.2f, 0.46f, 0.84f, 1.0f};
constexpr Color kPlaceholder{0.55f, 0.58f, 0.62f, 1.0f};
constexpr Color kTrack{0.0f, 0.0f, 0.0f, 0.35f};
constexpr Color kSliderFill{1.0f, 0.74f, 0.22f, 1.0f};
constexpr Color kScrollHandle{1.0f, 1.0f, 1.0f, 0.8f};
constexpr Color kFocusRing{1.0f, 0.86f, 0.1f, 1.0f};
constexpr Color kFocusRingEdge{0.05f, 0.05f, 0.05f, 0.9f};

// A frame `width` pixels wide just outside `r`.
void frame(QuadBatch& batch, const ScreenRect& r, float width, Color color) {
    ScreenRect o{r.min - width, r.max + width};
    batch.rect({o.min, {o.max.x, r.min.y}}, color);
    batch.rect({{o.min.x, r.max.y}, o.max}, color);
    batch.rect({{o.min.x, r.min.y}, {r.min.x, r.max.y}}, color);
    batch.rect({{r.max.x, r.min.y}, {o.max.x, r.max.y}}, color);
}

// How a button's image is tinted in each state: held, hovered, not interactable.
Color buttonTint(const Button& button, const UiSystem* ui, std::optional<glm::vec2> hover) {
    if (!button.interactable) return {0.78f, 0.78f, 0.78f, 0.5f};
    if (ui && ui->isHeld(button)) return {0.7f, 0.7f, 0.7f, 1.0f};
    if (ui && hover && ui->hitTest(*hover) == &button) return {0.88f, 0.88f, 0.88f, 1.0f};
    return Color(1.0f);
}

float roundness(const ScreenRect& r, float scale) { return std::min(12.0f * scale, std::min(r.size().x, r.size().y) * 0.5f); }

// The turn of a local rotation about the screen's normal, radians anticlockwise.
float screenTurn(const glm::quat& q) { return 2.0f * std::atan2(q.z, q.w); }

glm::vec2 turned(glm::vec2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Where `o` is drawn and how far it is turned: its own turn and each ancestor's up to the canvas, each
// about that ancestor's centre, so that what lies on a turned control (a steering wheel's spoke) turns
// with it. The layout itself stays upright.
float placeTurned(const GameObject& o, glm::vec2 screen, ScreenRect& r) {
    float angle = 0.0f;
    glm::vec2 centre = r.centre();
    for (const GameObject* a = &o; a && !a->getComponent<Canvas>(); a = a->parent()) {
        float t = screenTurn(a->transform().localRotation());
        if (t == 0.0f) continue;
        if (std::optional<ScreenRect> around = UiLayout::screenRect(*a, screen)) {
            centre = around->centre() + turned(centre - around->centre(), t);
            angle += t;
        }
    }
    glm::vec2 by = centre - r.centre();
    r = {r.min + by, r.max + by};
    return angle;
}

}  // namespace

float InterfaceRenderer::textSize(const Text& text, const ScreenRect& r, float own, float textScale) const {
    if (!font_ || textScale <= 1.0f || text.text.empty()) return own;
    // Larger text may wrap onto more lines, but not run out of a rect its own size fits in: from the
    // player's size, step back towards the label's own until it fits.
    auto height = [&](float size) {
        TextLayout layout(*font_, size);
        return float(layout.wrap(text.text, r.size().x).size()) * layout.lineHeight();
    };
    const float room = std::max(r.size().y, height(own));
    constexpr int kSteps = 4;
    for (int k = kSteps; k > 0; --k) {
        float size = own * (1.0f + (textScale - 1.0f) * float(k) / float(kSteps));
        if (height(size) <= room && TextLayout(*font_, size).widestWord(text.text) <= r.size().x) return size;
    }
    return own;
}

void InterfaceRenderer::draw(const Engine& engine, const UiSystem* ui, glm::vec2 screen, std::optional<glm::vec2> hover,
                             const TargetTexture& targets) {
    std::vector<Canvas*> canvases;
    for (const auto& root : engine.roots())
        for (Canvas* c : root->getComponentsInChildren<Canvas>())
            if (c->enabled() && !(c->gameObject().parent() && UiLayout::canvasOf(*c->gameObject().parent())))
                canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* canvas : canvases) {
        for (GameObject* o : canvas->gameObject().activeDescendants()) {
            if (o->destroyPending()) continue;
            Canvas* own = UiLayout::canvasOf(*o);
            drawObject(*o, own->scaleFactor(screen), ui, screen, hover, targets);
        }
    }
    batch_.setClip({{0.0f, 0.0f}, screen});
    // The keyboard's and the pad's focus: a yellow ring with a dark rim, clear on light and dark alike,
    // along the inside of the button's edge, so that what lies just outside (a choice's mark, the next
    // button) stays in sight.
    if (const GameObject* focused = ui && ui->focus().shown() ? ui->focus().current() : nullptr) {
        std::optional<ScreenRect> r = UiLayout::screenRect(*focused, screen);
        float scale = UiLayout::canvasOf(*focused)->scaleFactor(screen);
        if (r) {
            const float yellow = 4.0f * scale, rim = 1.5f * scale;
            ScreenRect inner{r->min + yellow, r->max - yellow};
            frame(batch_, {inner.min + rim, inner.max - rim}, yellow + rim, kFocusRingEdge);
            frame(batch_, inner, yellow, kFocusRing);
        }
    }
}

void InterfaceRenderer::drawObject(GameObject& o, float scale, const UiSystem* ui, glm::vec2 screen,
                                   std::optional<glm::vec2> hover, const TargetTexture& targets) {
    std::optional<ScreenRect> placed = UiLayout::screenRect(o, screen);
    if (!placed) return;
    ScreenRect r = *placed;
    const float turn = placeTurned(o, screen, r);
    ScreenRect clip = UiLayout::clipRect(o, screen);
    if (clip.size().x <= 0.0f || clip.size().y <= 0.0f) return;
    batch_.setClip(clip);

    const Button* button = o.getComponent<Button>();
    if (button && !button->enabled()) button = nullptr;
    Color tint = button ? buttonTint(*button, ui, hover) : Color(1.0f);

    const Image* image = o.getComponent<Image>();
    if (image && image->enabled()) {
        GLuint texture = textures_.get(image->sprite);
        QuadBatch::Shape shape;
        shape.turn = turn;
        Color look = image->color() * tint;
        if (!image->sprite.empty() && !texture) {
            // A stand-in for the missing picture: a rounded panel of its colour, toned down so that
            // white labels on it stay readable.
            shape.cornerRadius = roundness(r, scale);
            look *= kPlaceholder;
        }
        ScreenRect shown = r;
        glm::vec2 uvMax(1.0f);
        float fill = image->fillAmount();
        if (image->fillMethod == Image::Horizontal) {
            shown.max.x = r.min.x + r.size().x * fill;
            uvMax.x = fill;
        } else if (image->fillMethod == Image::Radial) {
            shape.radialFill = fill;
        }
        if (image->fillMethod == Image::None || fill > 0.0f)
            batch_.image(shown, texture, {0.0f, 0.0f}, uvMax, look, shape);
    } else if (button) {
        batch_.rect(r, kButton * tint, {roundness(r, scale), -1.0f, turn});
    }

    if (const RawImage* raw = o.getComponent<RawImage>(); raw && raw->enabled()) {
        glm::vec2 uvMin(raw->uvRect.x, raw->uvRect.y), uvMax = uvMin + glm::vec2(raw->uvRect.z, raw->uvRect.w);
        GLuint texture = raw->renderTexture.empty()
                             ? textures_.get(raw->texture)
                             : targets(raw->renderTexture, r.size() / glm::max(glm::abs(uvMax - uvMin), glm::vec2(1e-3f)));
        if (texture)
            batch_.image(r, texture, uvMin, uvMax, raw->color() * tint);
        else
            batch_.rect(r, kPlaceholder * raw->color() * tint, {roundness(r, scale)});
    }

    if (const Slider* slider = o.getComponent<Slider>(); slider && slider->enabled()) {
        float radius = std::min(r.size().x, r.size().y) * 0.5f;
        if (!(image && image->enabled())) batch_.rect(r, kTrack, {radius});
        float inset = std::min(2.0f * scale, radius * 0.5f);
        ScreenRect fill{r.min + inset, r.max - inset};
        fill.max.x = fill.min.x + (fill.max.x - fill.min.x) * slider->normalizedValue();
        if (slider->normalizedValue() > 0.0f) batch_.rect(fill, kSliderFill * tint, {radius - inset});
    }

    if (const Scrollbar* bar = o.getComponent<Scrollbar>(); bar && bar->enabled()) {
        glm::vec2 size = r.size();
        float radius = std::min(size.x, size.y) * 0.5f;
        if (!(image && image->enabled())) batch_.rect(r, kTrack, {radius});
        ScreenRect handle = r;
        if (size.y > size.x) {
            float h = size.y * std::clamp(bar->size(), 0.0f, 1.0f);
            handle.min.y = r.min.y + (size.y - h) * bar->value();
            handle.max.y = handle.min.y + h;
        } else {
            float w = size.x * std::clamp(bar->size(), 0.0f, 1.0f);
            handle.min.x = r.min.x + (size.x - w) * bar->value();
            handle.max.x = handle.min.x + w;
        }
        batch_.rect(handle, kScrollHandle * tint, {radius});
    }

    if (const Text* text = o.getComponent<Text>(); text && text->enabled()) {
        const float size = textSize(*text, r, float(text->fontSize) * scale, ui ? ui->textScale() : 1.0f);
        if (const Color rim = text->outline(); rim.a > 0.0f) {
            // The label drawn a little way off in each of eight directions, under itself.
            const float d = std::max(1.0f, size * 0.05f);
            for (glm::vec2 step : {glm::vec2(-1, -1), {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}})
                batch_.text(font_, text->text, {r.min + step * d, r.max + step * d}, size, text->alignment,
                            rim * Color(1, 1, 1, tint.a));
        }
        batch_.text(font_, text->text, r, size, text->alignment, text->color() * Color(1, 1, 1, tint.a));
    }
}

}  // namespace kerb
