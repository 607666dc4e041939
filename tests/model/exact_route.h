// The library's big-integer route put together from its pieces, with the
// cut done by string arithmetic: what RoundVal and DecimalParse give
// without the fixed-width paths, and what those are compared with (the
// model tests and the RoundVal fuzz target).
#ifndef QUORNE_TESTS_MODEL_EXACT_ROUTE_H
#define QUORNE_TESTS_MODEL_EXACT_ROUTE_H

#include <cmath>
#include <string>

#include "model/decimal.h"
#include "model/decimal_exact.h"
#include "tests/model/reference_decimal.h"

namespace exact {

// The double nearest a plain decimal text (optional minus, digits,
// optional point and digits), by the big integers alone.
inline double ScaleText(const std::string &text) {
  bool negative = !text.empty() && text[0] == '-';
  std::string digits;
  long k = 0;
  bool after_point = false;
  for (char c : text) {
    if (c == '.') after_point = true;
    if (c < '0' || c > '9') continue;
    if (!(digits.empty() && c == '0')) digits += c;
    if (after_point) k--;
  }
  double magnitude =
      digits.empty() ? 0.0 : DecimalScaleExact(digits.data(), static_cast<int>(digits.size()), k);
  return negative ? -magnitude : magnitude;
}

// x's 17 digits by the big integers, cut at `places` with halfway away
// from zero: the text DecimalFixed writes.
inline std::string FixedText(double x, int places) {
  char dig[17];
  int exp10 = 0;
  if (DecimalDigitsExact(x, dig, &exp10) < 0) return std::isnan(x) ? "nan" : x < 0 ? "-inf" : "inf";
  return refdec::RoundHalfAway(refdec::Plain(std::signbit(x), std::string(dig, 17), exp10), places);
}

// The double read back from that text.
inline double RoundText(double x, int places) { return ScaleText(FixedText(x, places)); }

// RoundVal at guard 14 by the exact route: nudge, tenth, text at places + 1,
// read back, times ten.
inline double RoundVal(double x, int places) {
  if (!std::isfinite(x)) return x;
  double nudge = DecimalPow10(-15);
  double y = x < 0 ? x - nudge : x + nudge;
  return RoundText(y / 10.0, places + 1) * 10.0;
}

}  // namespace exact

#endif
