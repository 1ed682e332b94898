/*
 * One table gives each key its name and its USB HID code, and the lookups in both directions read
 * from it. Going from a key to its name or code is a direct index, while going from a name or code
 * to a key scans the rows. Compile-time checks tie the table to the enum, so a new key needs its
 * row at the same position. Key::Count stands for no key throughout.
 */
#include "platform/input/key.h"

#include <array>

namespace kerb {
namespace {

struct KeyInfo {
    Key key;
    std::string_view name;
    int code;  // USB HID usage
};

constexpr KeyInfo kKeys[] = {
    {Key::A, "A", 4},           {Key::B, "B", 5},           {Key::C, "C", 6},          {Key::D, "D", 7},
    {Key::E, "E", 8},           {Key::F, "F", 9},           {Key::G, "G", 10},         {Key::H, "H", 11},
    {Key::I, "I", 12},          {Key::J, "J", 13},          {Key::K, "K", 14},         {Key::L, "L", 15},
    {Key::M, "M", 16},          {Key::N, "N", 17},          {Key::O, "O", 18},         {Key::P, "P", 19},
    {Key::Q, "Q", 20},          {Key::R, "R", 21},          {Key::S, "S", 22},         {Key::T, "T", 23},
    {Key::U, "U", 24},          {Key::V, "V", 25},          {Key::W, "W", 26},         {Key::X, "X", 27},
    {Key::Y, "Y", 28},          {Key::Z, "Z", 29},          {Key::Num0, "0", 39},      {Key::Num1, "1", 30},
    {Key::Num2, "2", 31},       {Key::Num3, "3", 32},       {Key::Num4, "4", 33},      {Key::Num5, "5", 34},
    {Key::Num6, "6", 35},       {Key::Num7, "7", 36},       {Key::Num8, "8", 37},      {Key::Num9, "9", 38},
    {Key::Up, "Up", 82},        {Key::Down, "Down", 81},    {Key::Left, "Left", 80},   {Key::Right, "Right", 79},
    {Key::Space, "Space", 44},  {Key::Escape, "Escape", 41}, {Key::Enter, "Enter", 40}, {Key::Tab, "Tab", 43},
    {Key::Backspace, "Backspace", 42}, {Key::LeftShift, "LeftShift", 225}, {Key::RightShift, "RightShift", 229},
    {Key::LeftCtrl, "LeftCtrl", 224},  {Key::RightCtrl, "RightCtrl", 228}, {Key::LeftAlt, "LeftAlt", 226},
    {Key::RightAlt, "RightAlt", 230},
};
// The order check below walks only the rows that exist, so a table missing its last rows would
// pass it; this one catches that.
static_assert(std::size(kKeys) == size_t(Key::Count), "every key has a name and a code");

// Second codes for keys that already have a row. They stay out of the table because a row holds
// one code: 88 reads as Enter, but keyCode(Key::Enter) gives 40.
constexpr int kKeypadEnter = 88;
constexpr int kBack = 270;  // a phone's back key (HID "AC Back")

constexpr bool inEnumOrder() {
    for (size_t i = 0; i < std::size(kKeys); ++i)
        if (size_t(kKeys[i].key) != i) return false;
    return true;
}
static_assert(inEnumOrder(), "the table is indexed by the key");

const std::array<Key, size_t(Key::Count)> kAll = [] {
    std::array<Key, size_t(Key::Count)> all{};
    for (size_t i = 0; i < all.size(); ++i) all[i] = kKeys[i].key;
    return all;
}();

}  // namespace

// Key::Count would index one past the last row, so it is answered before the table is touched.
std::string_view keyName(Key key) { return key == Key::Count ? "" : kKeys[size_t(key)].name; }

std::optional<Key> keyNamed(std::string_view name) {
    for (const KeyInfo& k : kKeys)
        if (k.name == name) return k.key;
    return std::nullopt;
}

std::span<const Key> allKeys() { return kAll; }

int keyCode(Key key) { return key == Key::Count ? 0 : kKeys[size_t(key)].code; }

// A code without a row, such as 0 from keyCode(Key::Count), comes back as Key::Count.
Key keyOfCode(int code) {
    if (code == kKeypadEnter) return Key::Enter;
    if (code == kBack) return Key::Escape;
    for (const KeyInfo& k : kKeys)
        if (k.code == code) return k.key;
    return Key::Count;
}

}  // namespace kerb
