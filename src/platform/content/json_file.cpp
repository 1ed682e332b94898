#include "platform/content/json_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/file_layer.h"

namespace kerb {
namespace {

using nlohmann::json;
constexpr size_t kNone = std::string::npos;

// Builds the document like nlohmann's own parser, but hands back the position of a syntax error (and
// of a number that overflows, which the plain parser reports without one) instead of throwing.
class DomBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    explicit DomBuilder(json& document) : json_sax_dom_parser(document, false) {}

    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& ex) {
        // nlohmann counts characters read, so the last one read is at position - 1; a number too large
        // is better shown where it starts.
        constexpr int kNumberOverflow = 406;
        offset_ = position == 0 ? 0 : position - 1;
        if (ex.id == kNumberOverflow && position >= lastToken.size()) offset_ = position - lastToken.size();
        message_ = ex.what();
        return false;
    }

    size_t offset() const { return offset_; }

    // Without the exception's id and nlohmann's own line and column, which JsonFile replaces.
    std::string message() const {
        std::string text = message_;
        if (size_t id = text.find("] "); text.starts_with("[json.exception") && id != kNone) text.erase(0, id + 2);
        if (size_t colon = text.find(": "); text.starts_with("parse error") && colon != kNone) text.erase(0, colon + 2);
        return text;
    }

private:
    size_t offset_ = 0;
    std::string message_;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

JsonFile::JsonFile(std::string text, std::string name) : text_(std::move(text)), name_(std::move(name)) {
    lineStarts_.push_back(0);
    for (size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == '\n') lineStarts_.push_back(i + 1);
}

std::unique_ptr<JsonFile> JsonFile::parse(std::string text, std::string name, std::vector<LoadError>& errors) {
    std::unique_ptr<JsonFile> file(new JsonFile(std::move(text), std::move(name)));
    // The parser takes a NUL byte for the end of the text and would ignore everything after it.
    if (size_t nul = file->text_.find('\0'); nul != kNone) {
        errors.push_back(file->errorAtOffset(LoadError::Kind::Syntax, nul, "a NUL byte, which no JSON text holds"));
        return nullptr;
    }
    DomBuilder builder(file->root_);
    if (!json::sax_parse(file->text_, &builder)) {
        errors.push_back(file->errorAtOffset(LoadError::Kind::Syntax, builder.offset(), builder.message()));
        return nullptr;
    }
    file->offsets_.reserve(file->text_.size() / 16);                 // about one value in every 16 bytes of a scene
    size_t start = file->text_.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // nlohmann skips a byte-order mark too
    if (file->scan(start, &file->root_, kNone, 0, errors) == kNone) return nullptr;
    return file;
}

std::unique_ptr<JsonFile> JsonFile::read(const std::string& path, std::vector<LoadError>& errors) {
    auto text = FileLayer::read(path);
    if (!text) {
        errors.push_back({LoadError::Kind::File, path, 0, 0, "", "", "cannot read the file"});
        return nullptr;
    }
    return parse(std::move(*text), path, errors);
}

size_t JsonFile::skipSpace(size_t at) const {
    while (at < text_.size() && isSpace(text_[at])) ++at;
    return at;
}

size_t JsonFile::stringEnd(size_t at) const {
    size_t i = at + 1;
    while (i < text_.size() && text_[i] != '"') i += text_[i] == '\\' ? 2 : 1;
    return i + 1;
}

std::string JsonFile::keyAt(size_t begin, size_t end) const {
    std::string_view quoted(text_.data() + begin, end - begin);
    if (quoted.find('\\') == std::string_view::npos) return std::string(quoted.substr(1, quoted.size() - 2));
    return json::parse(quoted).get<std::string>();  // escapes: let the parser that accepted them decode them
}

// Walks the text (already known to be valid JSON) and the document together, recording where each value
// and member key starts. Returns the offset after the value, or kNone after reporting a problem.
size_t JsonFile::scan(size_t at, const json* value, size_t keyOffset, int depth, std::vector<LoadError>& errors) {
    at = skipSpace(at);
    if (value) offsets_[value] = {keyOffset == kNone ? at : keyOffset, at};
    if (at >= text_.size()) return at;
    char c = text_[at];
    if (c != '{' && c != '[') {
        if (c == '"') return stringEnd(at);
        while (at < text_.size() && !isSpace(text_[at]) && text_[at] != ',' && text_[at] != ']' && text_[at] != '}')
            ++at;
        return at;
    }
    if (depth >= kMaxDepth) {
        errors.push_back(errorAtOffset(LoadError::Kind::Structure, at,
                                       "nested more than " + std::to_string(kMaxDepth) + " levels deep"));
        return kNone;
    }
    const char close = c == '{' ? '}' : ']';
    at = skipSpace(at + 1);
    if (at < text_.size() && text_[at] == close) return at + 1;
    std::vector<std::string> keys;
    for (size_t index = 0;; ++index) {
        at = skipSpace(at);
        const json* child = nullptr;
        size_t childKey = kNone;
        if (c == '{') {
            childKey = at;
            size_t end = stringEnd(at);
            std::string key = keyAt(at, end);
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
                errors.push_back(errorAtOffset(LoadError::Kind::Structure, at, "duplicate key '" + key + "'"));
                return kNone;
            }
            if (value && value->is_object())
                if (auto it = value->find(key); it != value->end()) child = &*it;
            keys.push_back(std::move(key));
            at = skipSpace(end) + 1;  // past ':'
        } else if (value && value->is_array() && index < value->size()) {
            child = &(*value)[index];
        }
        at = scan(at, child, childKey, depth + 1, errors);
        if (at == kNone) return kNone;
        at = skipSpace(at);
        if (at >= text_.size() || text_[at] != ',') return at + 1;  // past the closing bracket
        ++at;
    }
}

void JsonFile::place(size_t offset, LoadError& error) const {
    offset = std::min(offset, text_.size());
    auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    size_t lineStart = *(next - 1);
    error.line = int(next - lineStarts_.begin());
    // Columns count characters, not bytes: skip UTF-8 continuation bytes.
    error.column =
        1 + int(std::count_if(text_.begin() + std::ptrdiff_t(lineStart), text_.begin() + std::ptrdiff_t(offset),
                              [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; }));
}

LoadError JsonFile::error(LoadError::Kind kind, const json& value, std::string object, std::string field,
                          std::string message, bool atKey) const {
    LoadError e{kind, name_, 0, 0, std::move(object), std::move(field), std::move(message)};
    if (auto it = offsets_.find(&value); it != offsets_.end()) place(atKey ? it->second.key : it->second.value, e);
    return e;
}

LoadError JsonFile::errorAtOffset(LoadError::Kind kind, size_t offset, std::string message) const {
    LoadError e{kind, name_, 0, 0, "", "", std::move(message)};
    place(offset, e);
    return e;
}

}  // namespace kerb
