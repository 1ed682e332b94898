#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/engine_system.h"
#include "platform/render/ad_overlay_renderer.h"
#include "platform/render/font_atlas.h"
#include "platform/render/frame_stats_overlay.h"
#include "platform/render/interface_renderer.h"
#include "platform/render/material_library.h"
#include "platform/render/picture.h"
#include "platform/render/quad_batch.h"
#include "platform/render/render_scene.h"
#include "platform/render/render_target.h"
#include "platform/render/texture_cache.h"
#include "platform/render/world_renderer.h"

namespace kerb {

class AdOverlay;
class Engine;
class UiPointerInput;
class Window;

struct RenderOptions {
    std::string contentDir = "content";  // materials/, textures/ and fonts/
    std::string fontFile = "fonts/DejaVuSans.ttf";  // in the content folder: a phone has no system fonts
    std::string screenshotDir = ".";     // where F12 saves, created when missing
    bool shadows = true;
    int renderTargetSize = 320;          // the minimap's picture, square, until the interface shows it
};

// Draws each frame into the window, at the frame's render step:
//   1. the sun's shadow map around the main camera;
//   2. every camera with a render target into its target (the minimap: no sky, no fog);
//   3. the world as the main camera sees it (RenderScene::mainCamera), or the sky colour without one;
//      with the shadows and at the resolution the engine's DisplaySettings ask for;
//   4. the interface (InterfaceRenderer), then the advertisements over it, then the F3 frame-time panel;
// then shows it. It also keeps the interface's screen size equal to the window's pixels.
// Keys: F3 shows or hides the frame-time panel, F12 saves a screenshot into the screenshot folder and
// says where (an info line: the player sees it on stderr).
// The window must outlive the system (its GL context holds the system's resources).
class RenderSystem : public EngineSystem {
public:
    RenderSystem(Engine& engine, Window& window, RenderOptions options = {});
    ~RenderSystem() override;

    void render() override;

    // Draws the current frame once more and saves it as a PNG. False, with the reason logged and in
    // `error`, when the file cannot be written.
    bool saveScreenshot(const std::string& path, std::string* error = nullptr);
    // The current frame, drawn once more and read back.
    Picture capture();

    void setAdOverlay(const AdOverlay* overlay) { ads_ = overlay; }
    // Where the mouse is, for the buttons' hover look.
    void setPointerInput(const UiPointerInput* pointer) { pointer_ = pointer; }
    FrameStatsOverlay& stats() { return stats_; }

    struct FrameReport {
        int drawCalls = 0;
        size_t instances = 0;  // meshes drawn, before leaving out what is outside the view
        size_t objects = 0;    // active scene objects
    };
    const FrameReport& lastFrame() const { return report_; }
    // The pixels of a render target's picture; 0 x 0 before a camera first draws into it.
    glm::ivec2 targetSize(std::string_view name) const {
        auto it = targets_.find(name);
        return it != targets_.end() ? it->second.target->size() : glm::ivec2(0);
    }

private:
    struct TargetSlot {
        std::unique_ptr<RenderTarget> target;
        bool drawn = false;  // this frame; a target nobody drew shows as a placeholder
        long pictureFrame = -1;  // the frame its picture was drawn in; -1: none yet
        int shownSize = 0;  // the side in window pixels the interface last showed its picture at; 0: not shown
    };

    void drawFrame();
    TargetSlot& target(const std::string& name);
    std::string nextScreenshotPath() const;

    Engine& engine_;
    Window& window_;
    RenderOptions options_;
    MaterialLibrary materials_;
    RenderScene scene_;
    WorldRenderer world_;
    QuadBatch batch_;
    std::unique_ptr<FontAtlas> font_;
    TextureCache textures_;
    InterfaceRenderer interface_;
    AdOverlayRenderer adRenderer_;
    FrameStatsOverlay stats_;
    std::map<std::string, TargetSlot, std::less<>> targets_;
    std::unique_ptr<RenderTarget> worldTarget_;  // the world below full resolution (DisplaySettings)
    const AdOverlay* ads_ = nullptr;
    const UiPointerInput* pointer_ = nullptr;
    FrameReport report_;
    long frameNumber_ = 0;
    int keyHandler_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lastFrameStart_;
};

}  // namespace kerb
