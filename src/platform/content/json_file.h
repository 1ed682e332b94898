#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/load_result.h"

namespace kerb {

// A parsed content file that still knows where each of its values stands in the text, so that every
// problem found later can name its line and column. nlohmann-json reports positions only for syntax
// errors; a second scan over the (by then known good) text records the offset of every value and key.
class JsonFile {
public:
    // Deeper nesting than this is refused: no content needs it, and it keeps every walk's stack small.
    static constexpr int kMaxDepth = 128;

    // The parsed file, or null with the problems (malformed JSON, duplicate keys, too deep) in `errors`.
    static std::unique_ptr<JsonFile> parse(std::string text, std::string name, std::vector<LoadError>& errors);
    // Reads `path` first; a file that cannot be read is one error.
    static std::unique_ptr<JsonFile> read(const std::string& path, std::vector<LoadError>& errors);

    JsonFile(const JsonFile&) = delete;
    JsonFile& operator=(const JsonFile&) = delete;

    const std::string& name() const { return name_; }
    const nlohmann::json& root() const { return root_; }

    // A problem at `value` of this file (at its key when `atKey`, for values that are object members).
    LoadError error(LoadError::Kind kind, const nlohmann::json& value, std::string object, std::string field,
                    std::string message, bool atKey = false) const;
    LoadError errorAtOffset(LoadError::Kind kind, size_t offset, std::string message) const;

private:
    JsonFile(std::string text, std::string name);
    struct Offsets {
        size_t key;
        size_t value;
    };
    size_t scan(size_t at, const nlohmann::json* value, size_t keyOffset, int depth, std::vector<LoadError>& errors);
    size_t skipSpace(size_t at) const;
    size_t stringEnd(size_t at) const;
    std::string keyAt(size_t begin, size_t end) const;
    void place(size_t offset, LoadError& error) const;

    std::string text_;
    std::string name_;
    nlohmann::json root_;
    std::unordered_map<const nlohmann::json*, Offsets> offsets_;
    std::vector<size_t> lineStarts_;
};

}  // namespace kerb
