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

}  // namespace sim

#endif
