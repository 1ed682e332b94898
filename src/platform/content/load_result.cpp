/*
 * Formats one load problem as a single text and merges the problems of one load result into
 * another.
 */
#include "platform/content/load_result.h"

namespace kerb {

std::string LoadError::text() const {
    std::string out = file;
    if (line > 0) out += ":" + std::to_string(line) + ":" + std::to_string(column);
    if (!out.empty()) out += ": ";  // a problem another reader reported names its own file
    if (!object.empty()) out += object + ": ";
    if (!field.empty()) out += field + ": ";
    return out + message;
}

// Leaves roots out: a caller that wants those too, as SceneLoader::loadTemplates does, has to
// insert them itself.
void LoadResult::append(const LoadResult& other) {
    errors.insert(errors.end(), other.errors.begin(), other.errors.end());
    violations.insert(violations.end(), other.violations.begin(), other.violations.end());
}

}  // namespace kerb
