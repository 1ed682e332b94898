#pragma once
#include <string>
#include <string_view>

namespace kerb {

// Percent-encoding of a text for an address, byte by byte over its UTF-8:
//   - the unreserved characters of RFC 3986 stay as they are: A-Z a-z 0-9 - _ . ~
//   - a space becomes "+"
//   - every other byte becomes "%" and two upper-case hexadecimal digits; so do "+" itself, every
//     reserved character (& = ? / # : ...), control characters such as a line feed, and each byte
//     of a multi-byte UTF-8 character ("é" gives "%C3%A9").
// Mail programs do not read "+" as a space in a mailto address, so the feedback e-mail replaces every
// "+" of the result with "%20"; since no "+" of the input survives, only spaces end up as "%20".
std::string urlEscape(std::string_view text);

}  // namespace kerb
