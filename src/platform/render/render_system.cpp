#include "platform/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/ads/ad_overlay.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/string_table.h"
#include "platform/render/camera.h"
#include "platform/render/display_settings.h"
#include "platform/render/ui_pointer_input.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"

namespace kerb {
namespace {

std::unique_ptr<FontAtlas> loadFont(const std::string& path) {
    std::string error;
    std::unique_ptr<FontAtlas> font = FontAtlas::load(path, &error);
    if (!font) Log::error("font " + error + "; labels are not drawn");
    return font;
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine, Window& window, RenderOptions options)
    : engine_(engine),
      window_(window),
      options_(std::move(options)),
      materials_(options_.contentDir),
      scene_(materials_),
      world_(window.shaderHeader(), options_.shadows),
      batch_(window.shaderHeader()),
      font_(loadFont((std::filesystem::path(options_.contentDir) / options_.fontFile).string())),
      textures_(options_.contentDir),
      interface_(batch_, font_.get(), textures_),
      adRenderer_(batch_, font_.get()) {
    keyHandler_ = window_.addEventHandler([this](const SDL_Event& e) {
        if (e.type != SDL_KEYDOWN || e.key.repeat) return;
        if (e.key.keysym.sym == SDLK_F3) stats_.toggle();
        if (e.key.keysym.sym == SDLK_F12) {
            std::error_code ec;
            std::filesystem::create_directories(options_.screenshotDir, ec);  // a failure is told by the save
            std::string path = nextScreenshotPath();
            if (saveScreenshot(path)) Log::info("screenshot saved to " + path);
        }
    });
    if (UiSystem* ui = engine_.system<UiSystem>()) ui->setScreenSize(glm::vec2(window_.drawableSize()));
}

RenderSystem::~RenderSystem() { window_.removeHandler(keyHandler_); }

void RenderSystem::render() {
    auto start = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> previous = lastFrameStart_;
    lastFrameStart_ = start;
    drawFrame();
    double renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    window_.swapBuffers();
    // Frame time runs from one frame's start to the next, so the first frame has none.
    if (previous)
        stats_.record(std::chrono::duration<double>(start - *previous).count(), renderSeconds, report_.drawCalls,
                      report_.instances, report_.objects);
}

void RenderSystem::drawFrame() {
    glm::ivec2 size = glm::max(window_.drawableSize(), glm::ivec2(1));
    UiSystem* ui = engine_.system<UiSystem>();
    if (ui) ui->setScreenSize(glm::vec2(size));

    const DisplaySettings* display = engine_.system<DisplaySettings>();
    const RenderQuality quality = display ? display->quality : RenderQuality{};

    scene_.gather(engine_);
    int draws = 0;
    // A full-screen advertisement hides everything under it: the world and the interface are not drawn
    // while it is up (the minimap starts afresh after it).
    const bool hidden = ads_ && ads_->fullScreen();
    const RenderScene::View* main = hidden ? nullptr : scene_.mainCamera();
    world_.setLowDetail(quality.lowDetail);
    if (main && quality.shadows) draws += world_.drawShadows(scene_, *main);

    // A render target's picture (the minimap seen from high above) changes little from one frame to the
    // next: it is redrawn every second frame (every fourth in low detail) and shown as last drawn between.
    ++frameNumber_;
    const long redrawEvery = quality.lowDetail ? 4 : 2;
    for (auto& [name, slot] : targets_) slot.drawn = false;
    for (const RenderScene::View& view : scene_.cameras()) {
        if (hidden) break;
        const std::string& name = view.camera->renderTarget;
        if (name.empty()) continue;
        TargetSlot& slot = target(name);
        if (slot.drawn) continue;  // the first camera on a target draws it
        slot.drawn = true;
        if (slot.pictureFrame >= 0 && frameNumber_ - slot.pictureFrame < redrawEvery) continue;
        slot.target->bind();
        draws += world_.draw(scene_, view, slot.target->size(), {.sky = false, .fog = false, .shadows = false});
        slot.pictureFrame = frameNumber_;
    }
    // A target no camera drew this frame starts afresh when one does again (after a scene switch).
    for (auto& [name, slot] : targets_)
        if (!slot.drawn) slot.pictureFrame = -1;

    // Below full resolution the world is drawn into a smaller picture, stretched over the window under
    // the interface, which stays sharp.
    const float scale = std::min(std::clamp(quality.resolutionScale, 0.25f, 1.0f), quality.lowDetail ? 0.75f : 1.0f);
    const glm::ivec2 worldSize = glm::max(glm::ivec2(glm::vec2(size) * scale), glm::ivec2(1));
    const bool scaled = main && worldSize != size;
    if (scaled) {
        if (!worldTarget_ || worldTarget_->size() != worldSize) worldTarget_ = std::make_unique<RenderTarget>(worldSize);
        worldTarget_->bind();
        draws += world_.draw(scene_, *main, worldSize, {.shadows = quality.shadows});
    } else if (!main) {
        worldTarget_.reset();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    if (main && !scaled) {
        draws += world_.draw(scene_, *main, size, {.shadows = quality.shadows});
    } else if (!main) {
        glClearColor(0.76f, 0.84f, 0.92f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    glm::vec2 screen(size);
    batch_.begin(size);
    if (scaled) batch_.image({{0.0f, 0.0f}, screen}, worldTarget_->texture(), {0.0f, 0.0f}, {1.0f, 1.0f}, Color(1.0f));
    auto targetTexture = [this](std::string_view name, glm::vec2 shown) -> GLuint {
        auto it = targets_.find(name);
        if (it == targets_.end() || !it->second.drawn) return 0;
        it->second.shownSize = int(std::ceil(std::max(shown.x, shown.y)));
        return it->second.target->texture();
    };
    if (!hidden) interface_.draw(engine_, ui, screen, pointer_ ? pointer_->hover() : std::nullopt, targetTexture);
    if (ads_) {
        static const StringTable noTexts;
        const StringTable* strings = engine_.system<StringTable>();
        adRenderer_.draw(*ads_, screen, engine_.clock().unscaledTime(), strings ? *strings : noTexts);
    }
    stats_.draw(batch_, font_.get(), screen);
    draws += batch_.end();
    report_ = {draws, scene_.instanceCount(), scene_.objectCount()};
}

RenderSystem::TargetSlot& RenderSystem::target(const std::string& name) {
    TargetSlot& slot = targets_[name];
    // As many pixels as it takes on screen (the interface's scale and the display's density included):
    // more would only be thrown away when the picture is shrunk there.
    constexpr int kLargest = 2048;  // every GL ES 3.0 device can make a texture this big
    const int side = slot.shownSize > 0 ? std::clamp(slot.shownSize, 16, kLargest) : options_.renderTargetSize;
    if (!slot.target || slot.target->size() != glm::ivec2(side)) {
        slot.target = std::make_unique<RenderTarget>(glm::ivec2(side));
        slot.pictureFrame = -1;
    }
    return slot;
}

Picture RenderSystem::capture() {
    drawFrame();
    glm::ivec2 size = glm::max(window_.drawableSize(), glm::ivec2(1));
    Picture p;
    p.width = size.x;
    p.height = size.y;
    std::vector<std::uint8_t> rows(size_t(size.x) * size_t(size.y) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // The framebuffer counts rows from the bottom; pictures from the top. What is on screen is opaque.
    p.rgba.resize(rows.size());
    size_t stride = size_t(size.x) * 4;
    for (int y = 0; y < size.y; ++y)
        std::copy_n(&rows[size_t(size.y - 1 - y) * stride], stride, &p.rgba[size_t(y) * stride]);
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
}

bool RenderSystem::saveScreenshot(const std::string& path, std::string* error) {
    std::string why;
    bool ok = capture().savePng(path, &why);
    if (!ok) {
        Log::error("screenshot not saved: " + why);
        if (error) *error = why;
    }
    return ok;
}

std::string RenderSystem::nextScreenshotPath() const {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::filesystem::path base = std::filesystem::path(options_.screenshotDir) / (std::string("kerbside-") + stamp);
    std::filesystem::path path = base.string() + ".png";
    for (int n = 2; std::filesystem::exists(path); ++n) path = base.string() + "-" + std::to_string(n) + ".png";
    return path.string();
}

}  // namespace kerb
