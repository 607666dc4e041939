// A text made safe for one line of a terminal or a transcript: whatever
// bytes it holds, it can neither move the cursor nor start a line that
// reads like one of the runner's own.
#ifndef QUORNE_SIM_TEXT_PRINTABLE_H
#define QUORNE_SIM_TEXT_PRINTABLE_H

#include <string>
#include <string_view>

namespace sim {

// utf8 with each control byte (below 0x20, and 0x7F) written as JSON
// writes it (\u001b), and each byte that is not part of a well-formed
// UTF-8 character as \xNN (upper-case hex); well-formed characters as they
// are.
std::string printable_line(std::string_view utf8);

// The length of the well-formed UTF-8 character at s[i] (RFC 3629: no
// overlong forms, no surrogates, nothing past U+10FFFF), or 0.
size_t utf8_length(std::string_view s, size_t i);

}  // namespace sim

#endif
