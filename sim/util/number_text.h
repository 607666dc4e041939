// The one rule by which the simulated host and the runner print a number
// (the trace's arguments, the dialogs' values, the host's messages, the
// transcript): worked out digit by digit from the double's exact binary
// value, so that every platform prints the same bytes whatever its C
// library's printf does.
#ifndef QUORNE_SIM_UTIL_NUMBER_TEXT_H
#define QUORNE_SIM_UTIL_NUMBER_TEXT_H

#include <string>

#include "sim/sim_api.h"

namespace sim {

// x rounded to `places` decimals (ties to even on the exact value), then
// trailing zeros and a bare decimal point dropped: 12.5, 100, 0.333333.
// A value that rounds to zero prints as 0, without a sign. Infinities and
// NaN print as inf, -inf, nan. places is clamped to 0..20.
SIM_API std::string number_text(double x, int places = 6);

}  // namespace sim

#endif
