#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kerb {

// The GLSL files of src/platform/render/shaders/, built into the program. Each is one source for desktop
// OpenGL 3.3, OpenGL ES 3.0 and WebGL 2: the context's version line (Window::shaderHeader) goes in front.
class ShaderSources {
public:
    // A file's text as it is stored, if there is a file of that name.
    static std::optional<std::string_view> file(std::string_view name);

    // A shader stage ready to compile after the version line: the surface constants, then the file with
    // each line `#include "other.glsl"` replaced by that file's text. An unknown file (or include) gives
    // nothing, and the message says which.
    static std::optional<std::string> stage(std::string_view name, std::string* error = nullptr);
};

}  // namespace kerb
