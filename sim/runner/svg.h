// A drawing of what a run left, as SVG: every line and note the command
// made, and the outline of each hole where its number stands, in the plane
// a drafter sees (the drawing sheet when the numbers stand on a view's
// sheet, the WCS's XY plane otherwise), up on the drawing up in the picture.
#ifndef QUORNE_SIM_RUNNER_SVG_H
#define QUORNE_SIM_RUNNER_SVG_H

#include <string>

#include "sim/runner/readback.h"

namespace sim {

// The whole SVG document, in UTF-8; caption names the run (the scenario's
// file name). The same bytes on every platform.
std::string svg_drawing(const Readback &rb, const std::string &caption);

}  // namespace sim

#endif
