// Decimal text of doubles for the transcript, worked out digit by digit from
// the double's exact binary value, so that every platform prints the same
// bytes whatever its C library's printf does.
#ifndef QUORNE_SIM_RUNNER_NUMBER_TEXT_H
#define QUORNE_SIM_RUNNER_NUMBER_TEXT_H

#include <string>

namespace sim {

// x rounded to `places` decimals (ties to even on the exact value), then
// trailing zeros and a bare decimal point dropped: 12.5, 100, 0.333333.
// A value that rounds to zero prints as 0, without a sign. Infinities and
// NaN print as inf, -inf, nan. places is clamped to 0..20.
std::string number_text(double x, int places = 6);

}  // namespace sim

#endif
