// The host's colour numbers as the colours a screen shows for them.
#ifndef QUORNE_SIM_RUNNER_PALETTE_H
#define QUORNE_SIM_RUNNER_PALETTE_H

#include <string>

namespace sim {

// "#RRGGBB" for a colour number of the host's default palette of 216: the
// levels FF, CC, 99, 66, 33, 00 in green, red and blue, green changing
// slowest, so 1 is white, 6 yellow, 36 green, 186 red, 211 blue and 216
// black. Numbers outside 1..216 give a middle grey.
std::string palette_colour(int number);

}  // namespace sim

#endif
