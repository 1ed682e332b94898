/*
 * Loads a language's texts from a JSON object into a StringTable, and checks a folder of such
 * files against the default language. checkStringFolder loads each file through loadStringFile and
 * then compares keys and placeholders with the default language's table.
 */
#include "platform/content/string_file.h"

#include "platform/content/json_file.h"
#include "platform/core/file_layer.h"

namespace kerb {

// Mistyped texts are collected rather than ending the load at the first. The table is set only
// when there are no errors, so a partly good file yields none.
StringFileLoad loadStringFile(const std::filesystem::path& file) {
    StringFileLoad out;
    std::unique_ptr<JsonFile> json = JsonFile::read(file.string(), out.errors);
    if (!json) return out;
    if (!json->root().is_object()) {
        out.errors.push_back(json->error(LoadError::Kind::Structure, json->root(), "", "", "a string file is one object of texts by key"));
        return out;
    }
    std::map<std::string, std::string, std::less<>> texts;
    for (const auto& [key, value] : json->root().items()) {
        if (!value.is_string())
            out.errors.push_back(json->error(LoadError::Kind::WrongType, value, "", key, "a text is a string"));
        else
            texts[key] = value.get<std::string>();
    }
    if (out.errors.empty()) out.table = StringTable(std::move(texts));
    return out;
}

std::filesystem::path stringFilePath(const std::filesystem::path& contentDir) {
    return contentDir / "strings" / (std::string(StringTable::kDefaultLanguage) + ".json");
}

// A folder that does not exist gives no problems. If the default language fails to load, its
// errors are returned alone, as there is nothing to compare with.
std::vector<LoadError> checkStringFolder(const std::filesystem::path& folder) {
    if (!FileLayer::isFolder(folder)) return {};
    const std::filesystem::path main = folder / (std::string(StringTable::kDefaultLanguage) + ".json");
    StringFileLoad reference = loadStringFile(main);
    std::vector<LoadError> problems = reference.errors;
    if (!reference.table) return problems;
    for (const std::filesystem::path& file : FileLayer::files(folder, ".json")) {
        if (file == main) continue;
        StringFileLoad other = loadStringFile(file);
        problems.insert(problems.end(), other.errors.begin(), other.errors.end());
        if (!other.table) continue;
        // These problems concern a key of the whole file, so line and column are given as 0.
        auto problem = [&](const std::string& key, std::string why) {
            problems.push_back({LoadError::Kind::Structure, file.string(), 0, 0, "", key, std::move(why)});
        };
        for (const auto& [key, text] : reference.table->texts()) {
            if (!other.table->has(key))
                problem(key, "has no text for this key of " + main.filename().string());
            else if (StringTable::placeholders(other.table->text(key)) != StringTable::placeholders(text))
                problem(key, "fills in other places than " + main.filename().string() + " does");
        }
        // The loop above finds keys that are absent here; this one finds extra keys.
        for (const auto& [key, text] : other.table->texts())
            if (!reference.table->has(key)) problem(key, "is no key of " + main.filename().string());
    }
    return problems;
}

}  // namespace kerb
