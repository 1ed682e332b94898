#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/engine_system.h"

namespace kerb {

// Every text the player is shown, by key, in one language (content/strings/<language>.json). Labels name
// theirs with Text::key; code asks for its own. A "{name}" in a text is filled in by format().
class StringTable : public EngineSystem {
public:
    static constexpr const char* kDefaultLanguage = "en";

    StringTable() = default;
    explicit StringTable(std::map<std::string, std::string, std::less<>> texts) : texts_(std::move(texts)) {}

    bool has(std::string_view key) const { return texts_.find(key) != texts_.end(); }
    // The text of `key`; a key without one reads as the key itself (logged once), so a gap shows, never crashes.
    const std::string& text(std::string_view key) const;
    // The text with each "{name}" replaced by its value.
    std::string format(std::string_view key, const std::vector<std::pair<std::string, std::string>>& values) const;
    const std::map<std::string, std::string, std::less<>>& texts() const { return texts_; }

    // The "{name}" places of a text, in order.
    static std::vector<std::string> placeholders(std::string_view text);

private:
    std::map<std::string, std::string, std::less<>> texts_;
    mutable std::map<std::string, std::string, std::less<>> missing_;
};

}  // namespace kerb
