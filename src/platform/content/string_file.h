#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/content/load_result.h"
#include "platform/core/string_table.h"

namespace kerb {

// A language file of the string table: one JSON object of texts by key.
struct StringFileLoad {
    std::optional<StringTable> table;
    std::vector<LoadError> errors;
};
StringFileLoad loadStringFile(const std::filesystem::path& file);
// The default language's file in a content folder.
std::filesystem::path stringFilePath(const std::filesystem::path& contentDir);

// Problems of the string folder (content/strings), when there is one: the default language must be there, and every other
// file must have exactly its keys with the same "{name}" places in each text.
std::vector<LoadError> checkStringFolder(const std::filesystem::path& folder);

}  // namespace kerb
