#pragma once
#include <string>

#include "platform/core/behaviour.h"

namespace kerb {

// A texture drawn in its rect: a texture asset, or the picture of a named render target (a camera
// whose render target is "minimap" draws into the raw image naming "minimap"). `uvRect` is
// (x, y, width, height) of the texture to show. Colour channels are kept within 0..1.
class RawImage : public Behaviour<RawImage> {
public:
    static constexpr const char* kType = "RawImage";
    static void describe(Describe<RawImage>& d);

    AssetRef texture;
    std::string renderTexture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    Color color() const;
    void setColor(Color c);

private:
    Color color_{1.0f};
};

}  // namespace kerb
