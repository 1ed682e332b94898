/*
 * Looks texts up by key and fills in their placeholders; keys without a text are kept in missing_,
 * which limits the warning to one and gives text() a lasting string to refer to.
 */
#include "platform/core/string_table.h"

#include "platform/core/log.h"

namespace kerb {

const std::string& StringTable::text(std::string_view key) const {
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    auto [it, first] = missing_.emplace(std::string(key), std::string(key));
    if (first) Log::warning("no text for \"" + std::string(key) + "\" in the string table");
    return it->second;
}

std::string StringTable::format(std::string_view key, const std::vector<std::pair<std::string, std::string>>& values) const {
    std::string out = text(key);
    for (const auto& [name, value] : values) {
        const std::string place = "{" + name + "}";
        // The search goes on behind the inserted value, so a value that contains its own
        // placeholder is not expanded again and the loop ends.
        for (size_t at = out.find(place); at != std::string::npos; at = out.find(place, at + value.size()))
            out.replace(at, place.size(), value);
    }
    return out;
}

std::vector<std::string> StringTable::placeholders(std::string_view text) {
    std::vector<std::string> out;
    for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        size_t close = text.find('}', open);
        if (close == std::string_view::npos) break;
        out.emplace_back(text.substr(open + 1, close - open - 1));
    }
    return out;
}

}  // namespace kerb
