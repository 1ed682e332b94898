/*
 * Finds shader text by file name in the embedded table and assembles a compilable stage from it.
 * The stage starts with the surface constants, then takes the file line by line, with each include
 * line swapped for the named file's text. A name that is missing from the table ends the work with
 * an empty result.
 */
#include "platform/render/shader_sources.h"

#include <cstddef>

#include "platform/render/surface.h"

namespace kerb {

// Written at build time from the shaders folder (cmake/embed_shaders.cmake).
struct ShaderFile {
    std::string_view name;
    std::string_view text;
};
extern const ShaderFile kShaderFiles[];
extern const std::size_t kShaderFileCount;

std::optional<std::string_view> ShaderSources::file(std::string_view name) {
    for (std::size_t i = 0; i < kShaderFileCount; ++i)
        if (kShaderFiles[i].name == name) return kShaderFiles[i].text;
    return std::nullopt;
}

std::optional<std::string> ShaderSources::stage(std::string_view name, std::string* error) {
    auto text = file(name);
    if (!text) {
        if (error) *error = "no shader file \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    constexpr std::string_view kInclude = "#include \"";
    std::string out = surfaceConstantsGlsl();
    for (std::size_t at = 0; at < text->size();) {
        std::size_t end = text->find('\n', at);
        end = end == std::string_view::npos ? text->size() : end + 1;
        std::string_view line = text->substr(at, end - at);
        // Only a line that begins with the directive counts; an indented one is copied as it
        // stands. Included text is not scanned, so includes go one level deep.
        if (line.starts_with(kInclude)) {
            std::string_view included = line.substr(kInclude.size(), line.find('"', kInclude.size()) - kInclude.size());
            auto part = file(included);
            if (!part) {
                if (error) *error = std::string(name) + " includes \"" + std::string(included) + "\", which is no shader file";
                return std::nullopt;
            }
            // The include line is dropped together with its newline, so the included file's own
            // last newline must separate it from what follows.
            out += *part;
        } else {
            out += line;
        }
        at = end;
    }
    return out;
}

}  // namespace kerb
