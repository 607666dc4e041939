// RoundVal: the rounding every compared or printed number goes through.
// With guard 14 a decimal with a 5 right after the kept places goes away
// from zero below 16; from 16 up the quotient's 17 digits decide.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/decimal.h"
#include "model/round_val.h"
#include "tests/model/reference_decimal.h"

namespace {

using refdec::Bits;

const int kGuard = 14;  // what every caller passes

std::string Fixed(double x, int places) {
  char buf[DECIMAL_BUFSIZE];
  EXPECT_GE(DecimalFixed(x, places, buf, DECIMAL_BUFSIZE), 0) << x << " at " << places;
  return buf;
}

// The result of RoundVal is the double read from the quotient's text, times
// ten and not rounded again: `want` is given as that tenth times ten.
TEST(RoundVal, EdgeCases) {
  struct Case {
    double x;
    int places;
    double want;       // compared bit for bit, so the sign of zero counts
    const char *text;  // the result printed at `places`
  };
  const double root_half = std::sqrt(0.5);
  std::vector<Case> cases = {
      {2.675, 2, 0.268 * 10, "2.68"},  // the double lies just below 2.675
      {0.125, 2, 0.013 * 10, "0.13"},
      {-0.125, 2, -0.013 * 10, "-0.13"},
      {7.5, 0, 8.0, "8"},
      {-7.5, 0, -8.0, "-8"},
      {15.5, 0, 16.0, "16"},
      {12.344, 2, 1.234 * 10, "12.34"},
      {16.5, 0, 16.0, "16"},             // nudge lost; 1.65's double is below it even at 17 digits
      {19.5, 0, 20.0, "20"},             // 1.95's double reads 1.9500000000000000 at 17 digits
      {18.125, 2, 1.813 * 10, "18.13"},  // 1.8125 is exact and the cut digit is 5
      {16.3, 1, std::nextafter(16.3, 0.0), "16.3"},  // 1.63 x 10, just below 16.3
      {root_half, 14, 0.070710678118655 * 10, "0.70710678118655"},
      {-root_half, 14, -0.070710678118655 * 10, "-0.70710678118655"},
      {1e-16, 14, 0.0, "0.00000000000000"},
      {-2.2e-16, 14, -0.0, "-0.00000000000000"},
      {-0.001, 2, -0.0, "-0.00"},
  };
  for (int places = 0; places <= kGuard; places++) {
    cases.push_back({0.0, places, 0.0, nullptr});
    cases.push_back({-0.0, places, 0.0, nullptr});  // nudged up like 0
  }
  for (const Case &c : cases) {
    double got = RoundVal(c.x, kGuard, c.places);
    EXPECT_EQ(Bits(got), Bits(c.want))
        << refdec::Plain17(c.x) << " at " << c.places << ": got " << refdec::Plain17(got)
        << ", want " << refdec::Plain17(c.want);
    if (c.text != nullptr) {
      EXPECT_EQ(Fixed(got, c.places), c.text) << c.x;
    }
  }
  EXPECT_EQ(RoundVal(-2.2e-16, kGuard, kGuard), 0.0);  // negative zero equals zero
}

// The nudge is 10^-(guard+1): one more guard digit and 2.675's double,
// 1.8e-16 below 2.675, is no longer carried over the halfway point.
TEST(RoundVal, GuardSetsTheNudge) {
  struct Case {
    double x;
    int guard;
    int places;
    const char *text;
  };
  const Case cases[] = {
      {2.675, 14, 2, "2.68"}, {2.675, 13, 2, "2.68"},   {2.675, 15, 2, "2.67"},
      {2.675, 30, 2, "2.67"}, {-2.675, 15, 2, "-2.67"}, {-2.675, 14, 2, "-2.68"},
      {0.0139, 1, 2, "0.02"},  // a nudge of 0.01
      {0.0139, 2, 2, "0.01"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Fixed(RoundVal(c.x, c.guard, c.places), c.places), c.text)
        << c.x << " guard " << c.guard;
  }
}

// Where the fixed-width paths stop (more than 17 decimals of the tenth, or
// a tenth below 2^-120) the tenth is written at places + 1 decimals and read
// back, and rounds as any other: 1.46 units of the last place go down to 1,
// 1.5 (nudged above the double's own 1.5) up to 2. `want` is that tenth
// times ten, as RoundVal computes it; a guard as high as places keeps the
// nudge below the digits.
TEST(RoundVal, BeyondTheFastPathsTheTenthIsCutAtPlacesPlusOne) {
  struct Case {
    double x;
    int guard;
    int places;
    double want;
    const char *text;
  };
  const std::string zeros37(37, '0');
  const std::string tiny_down = "0." + zeros37 + "1", tiny_up = "-0." + zeros37 + "2";
  const Case cases[] = {
      {1.46e-17, 30, 17, 1e-18 * 10, "0.00000000000000001"},
      {-1.5e-17, 30, 17, -2e-18 * 10, "-0.00000000000000002"},
      {1.46e-19, 30, 19, 1e-20 * 10, "0.0000000000000000001"},
      {1.46e-38, 60, 38, 1e-39 * 10, tiny_down.c_str()},
      {-1.5e-38, 52, 38, -2e-39 * 10, tiny_up.c_str()},
  };
  for (const Case &c : cases) {
    double got = RoundVal(c.x, c.guard, c.places);
    EXPECT_EQ(Bits(got), Bits(c.want))
        << refdec::Plain17(c.x) << " at " << c.places << ": got " << refdec::Plain17(got)
        << ", want " << refdec::Plain17(c.want);
    EXPECT_EQ(Fixed(got, c.places), c.text) << c.x << " at " << c.places;
  }
}

// The text route's buffer at its edge: -0.09's text at 348 decimals is
// DECIMAL_BUFSIZE - 1 characters and is read back (nothing is cut, so the
// result is the tenth times ten, which is not -0.9's double); one decimal
// more does not fit, and x comes back as it was. A guard of 400 makes the
// nudge 0.
TEST(RoundVal, TheLongestTextTheBufferHoldsIsReadBackAndALongerOneGivesXBack) {
  const double x = -0.9;
  const double tenth_times_ten = (x / 10.0) * 10.0;
  ASSERT_NE(Bits(tenth_times_ten), Bits(x));
  char text[DECIMAL_BUFSIZE + 1];
  ASSERT_EQ(DecimalFixed(x / 10.0, 348, text, sizeof text), DECIMAL_BUFSIZE - 1);
  EXPECT_EQ(Bits(RoundVal(x, 400, 347)), Bits(tenth_times_ten));
  EXPECT_EQ(Bits(RoundVal(x, 400, 348)), Bits(x));
}

// Below 16 a value written in decimal with places + 1 decimals rounds as
// that decimal does, halfway away from zero, whatever double holds it.
TEST(RoundVal, DecimalsBelowSixteenRoundHalfAway) {
  refdec::Doubles gen(0x5eed0021);
  for (int i = 0; i < 100000; i++) {
    int places = gen.Below(10);
    std::string text = gen.Below(2) ? "-" : "";
    text += std::to_string(gen.Below(16)) + ".";
    for (int k = 0; k < places; k++) text += static_cast<char>('0' + gen.Below(10));
    text += gen.Below(2) ? '5' : static_cast<char>('0' + gen.Below(10));
    double x = std::strtod(text.c_str(), nullptr);
    if (x == 0) text = "0";  // a zero is nudged up, whatever its sign
    std::string want = refdec::RoundHalfAway(text, places);
    ASSERT_EQ(Fixed(RoundVal(x, kGuard, places), places), want) << text << " at " << places;
  }
}

// Distance of the plain text from the nearest halfway point at `places`.
double DistanceFromHalf(const std::string &text, int places) {
  size_t point = text.find('.');
  std::string cut = point == std::string::npos ? "" : text.substr(point + 1);
  cut = cut.size() > static_cast<size_t>(places) ? cut.substr(static_cast<size_t>(places)) : "";
  double fraction = std::strtod(("0." + cut + "0").c_str(), nullptr);
  return std::fabs(fraction - 0.5) * std::pow(10.0, -places);
}

// The plain text with every digit after `places` decimals replaced by c.
std::string WithCutDigits(std::string text, int places, char c) {
  if (text.find('.') == std::string::npos) text += ".";
  size_t first = text.find('.') + 1 + static_cast<size_t>(places);
  if (text.size() < first + 1) text.resize(first + 1, '0');
  for (size_t k = first; k < text.size(); k++) text[k] = c;
  return text;
}

// At moderate magnitudes the printed result is x's own 17-digit text
// rounded at `places` with halfway away from zero. Within a few units of
// the 17th digit of a halfway point the nudge, the division and the
// quotient's own 17 digits may tip it either way (16.5 goes down, 2.675's
// double goes up): there it must be one of the two neighbours.
TEST(RoundVal, ModerateMagnitudesPrintTheRoundedDecimal) {
  refdec::Doubles gen(0x5eed0022);
  int exact_checks = 0, total = 0;
  for (int i = 0; i < 100000; i++, total++) {
    double x = gen.Below(2) ? gen.LogUniform(-6.0, 6.0) : gen.ShortDecimal(10, 10);
    if (!(std::fabs(x) < 1e6)) x = std::fmod(x, 1e6);
    int places = gen.Below(10);
    std::string own = refdec::Plain17(x == 0 ? 0.0 : x);  // a zero is nudged up
    std::string got = Fixed(RoundVal(x, kGuard, places), places);
    double tolerance = 1e-15 + 4e-16 * std::fabs(x);
    if (DistanceFromHalf(own, places) > tolerance) {
      exact_checks++;
      ASSERT_EQ(got, refdec::RoundHalfAway(own, places)) << own << " at " << places;
    } else {
      // the two neighbours: x cut towards zero, and one unit further out
      std::string down = refdec::RoundHalfAway(WithCutDigits(own, places, '0'), places);
      std::string up = refdec::RoundHalfAway(WithCutDigits(own, places, '9'), places);
      ASSERT_TRUE(got == down || got == up) << own << " at " << places << ": " << got;
    }
  }
  // nearly every case lies clear of a halfway point and is checked exactly
  EXPECT_GT(exact_checks, total * 9 / 10);
}

// Rounding an already rounded value changes nothing below 16, at any
// places up to the guard: the same double, except that a negative zero
// (a small negative value rounded away) comes back as a zero. Higher up it
// holds until the kept digits reach about 16 significant ones, |x| times
// 10^places near 2.5e15 (first failures seen: 32.03 at 14 places, 4096.3
// at 12, 4.2e6 at 9, 2.8e14 at 1); there the text holds more digits than
// the double can, and a second pass may move the last one.
TEST(RoundVal, RoundedValuesStayBelowSixteen) {
  refdec::Doubles gen(0x5eed0023);
  for (int i = 0; i < 100000; i++) {
    double x = gen.Below(2) ? gen.LogUniform(-17.0, std::log10(16.0)) : gen.ShortDecimal(17, 16);
    if (!(std::fabs(x) < 16.0)) x = std::fmod(x, 16.0);
    int places = gen.Below(kGuard + 1);
    double once = RoundVal(x, kGuard, places);
    double twice = RoundVal(once, kGuard, places);
    ASSERT_EQ(Bits(twice), Bits(once == 0 ? 0.0 : once)) << refdec::Plain17(x) << " at " << places;
  }
}

// Far beyond 16 the nudge vanishes and the text carries 17 digits and
// zeros: the result is finite, keeps its sign and stays within a few
// units in the last place of x.
TEST(RoundVal, HugeValuesStaySound) {
  const double values[] = {1e15,   -1e15,           1e300,   -1e300,  1e22, 123456789012345678.0,
                           4.5e15, -9.87654321e200, DBL_MAX, -DBL_MAX};
  for (double x : values) {
    for (int places : {0, 9, kGuard}) {
      double got = RoundVal(x, kGuard, places);
      ASSERT_TRUE(std::isfinite(got)) << x << " at " << places;
      EXPECT_EQ(std::signbit(got), std::signbit(x)) << x;
      EXPECT_LE(std::fabs(got - x), 4 * DBL_EPSILON * std::fabs(x)) << x << " at " << places;
      EXPECT_EQ(RoundVal(got, kGuard, places), got) << x << " at " << places;
    }
  }
  EXPECT_EQ(RoundVal(1e15, kGuard, 9), 1e15);  // integers this size come back as they are
}

// A guard beyond -400..400 acts as the nearest of the two: the nudge is
// 0 or inf all the same there, and -(guard + 1) must stay an int.
TEST(RoundVal, GuardBeyondItsRangeActsAsItsEnd) {
  const struct {
    int guard;
    int end;
  } cases[] = {{INT_MAX, 400}, {401, 400}, {1000000, 400}, {INT_MIN, -400}, {-401, -400}};
  for (const auto &c : cases) {
    for (double x : {2.675, -2.675, 0.0139, 1e300}) {
      EXPECT_EQ(Bits(RoundVal(x, c.guard, 2)), Bits(RoundVal(x, c.end, 2)))
          << x << " guard " << c.guard;
    }
  }
  EXPECT_EQ(Fixed(RoundVal(2.675, INT_MAX, 2), 2), "2.67") << "no nudge";
}

// Where the quotient cannot be written at places + 1 decimals (places
// below -1, beyond the most decimals written, or a text longer than the
// buffer) x comes back as it is; -1 rounds to tens.
TEST(RoundVal, PlacesBeyondTheTextGiveXBack) {
  const struct {
    double x;
    int places;
    double want;
  } cases[] = {
      {123.456, -2, 123.456},
      {123.456, -40, 123.456},
      {0.125, DECIMAL_MAX_PLACES, 0.125},
      {0.125, 1000, 0.125},
      {-1e300, 100, -1e300},
      {DBL_MAX, 50, DBL_MAX},
      {123.456, -1, 120.0},
      {-125.0, -1, -130.0},
      // A quotient from 2^52 up takes the written route, which rounds to tens too.
      {46000000000000024.0, -1, 46000000000000016.0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Bits(RoundVal(c.x, kGuard, c.places)), Bits(c.want))
        << c.x << " at " << c.places << ": got "
        << refdec::Plain17(RoundVal(c.x, kGuard, c.places));
  }
}

TEST(RoundVal, NonFiniteComesBackUnchanged) {
  EXPECT_EQ(RoundVal(INFINITY, kGuard, 2), INFINITY);
  EXPECT_EQ(RoundVal(-INFINITY, kGuard, 2), -INFINITY);
  EXPECT_TRUE(std::isnan(RoundVal(NAN, kGuard, 2)));
  // A NaN keeps its sign and payload, the lowest bit and every bit alike.
  for (uint64_t bits : {0xFFF8000000000001ull, 0x7FF8000000000001ull, 0x7FFFFFFFFFFFFFFFull}) {
    EXPECT_EQ(Bits(RoundVal(refdec::FromBits(bits), kGuard, 2)), bits) << std::hex << bits;
  }
}

}  // namespace
