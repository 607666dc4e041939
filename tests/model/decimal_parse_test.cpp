// DecimalParse and DecimalPow10 against glibc's strtod, which rounds the
// exact value of any decimal text to the nearest double, ties to even.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "model/decimal.h"
#include "model/round_val.h"
#include "tests/model/reference_decimal.h"

namespace {

using refdec::Bits;

// A double for a failure's message: its digits, or its bits where it has none.
std::string Shown(double x) {
  if (std::isfinite(x)) return refdec::Plain17(x);
  char bits[24];
  std::snprintf(bits, sizeof bits, "0x%016llx", static_cast<unsigned long long>(Bits(x)));
  return bits;
}

// Same double, sign of zero and a NaN's bits included.
#define EXPECT_SAME_DOUBLE(got, want, what) \
  EXPECT_EQ(Bits(got), Bits(want)) << (what) << ": got " << Shown(got) << ", want " << Shown(want)

std::string AllDigits(double x) {
  std::string digits;
  int exp10 = 0;
  refdec::Glibc17(x, &digits, &exp10);
  int places = exp10 < 16 ? 16 - exp10 : 0;
  std::vector<char> buf(1200);
  EXPECT_GE(DecimalFixed(x, places, buf.data(), static_cast<int>(buf.size())), 0);
  return buf.data();
}

// "d.ddde+X" (or "-d.ddde-X") rewritten without the exponent.
std::string WithoutExponent(const std::string &text) {
  size_t e = text.find_first_of("eE");
  if (e == std::string::npos) return text;
  bool negative = text[0] == '-';
  std::string mant = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  int exp10 = std::atoi(text.c_str() + e + 1);
  size_t point = mant.find('.');
  std::string digits = mant;
  if (point != std::string::npos) digits.erase(point, 1);
  int lead = point == std::string::npos ? static_cast<int>(mant.size()) : static_cast<int>(point);
  return refdec::Plain(negative, digits, exp10 + lead - 1);
}

// 1 + 2^-53, exactly: halfway between 1 and the double after it.
const std::string kHalfAboveOne = "1.00000000000000011102230246251565404236316680908203125";
const std::string kHalfAboveOneDigits = "100000000000000011102230246251565404236316680908203125";

TEST(DecimalParse, MatchesStrtodOnHandPickedTexts) {
  const std::vector<std::string> texts = {
      "0",
      "-0",
      "-0.000",
      "0.000",
      "+1.5",
      "1.63",
      "0.1",
      ".5",
      "-.5",
      "5.",
      "007.2500",
      "1e-15",
      "1E+22",
      "1e23",
      "0.268",
      "16.3",
      "2.2250738585072011e-308",  // just below the least normal double
      "2.2250738585072012e-308",
      "4.9e-324",
      "2.4703282292062328e-324",
      "2.4703282292062327e-324",
      "1.7976931348623158e308",
      "1.7976931348623159e308",
      "9007199254740993",   // 2^53 + 1: a tie, goes to the even 2^53
      "9007199254740995",   // 2^53 + 3: a tie, goes to the even 2^53 + 4
      "18014398509481983",  // 2^54 - 1: rounds up into the next power of two, 2^54
      "36028797018963967",  // 2^55 - 1: likewise, from above the tie
      "1" + std::string(400, '0'),
      "-1" + std::string(308, '0'),
      "0." + std::string(400, '0') + "1",
      "-0." + std::string(322, '0') + "5",
      "12.5abc",
      "1e",
      "1e+",
      "1e-",
      "3.e2",
      "",
      "-",
      ".",
      "abc",
      "+",
      "1e999999999999",
      "1e-999999999999",
      "0e999999999",
      "123456789012345678901234567890",
  };
  for (const std::string &text : texts) {
    EXPECT_SAME_DOUBLE(DecimalParse(text.c_str()), std::strtod(text.c_str(), nullptr), text);
  }
}

TEST(DecimalParse, ReadsInfinityAndNan) {
  EXPECT_EQ(DecimalParse("inf"), INFINITY);
  EXPECT_EQ(DecimalParse("-inf"), -INFINITY);
  EXPECT_EQ(DecimalParse("INF"), INFINITY);
  EXPECT_EQ(DecimalParse("-Inf"), -INFINITY);
  // The words in any case; NaN as the quiet one, with its sign.
  const double quiet = refdec::FromBits(0x7ff8000000000000ull);
  const double negative_quiet = refdec::FromBits(0xfff8000000000000ull);
  for (const char *text : {"nan", "NaN", "NAN", "nAn"})
    EXPECT_SAME_DOUBLE(DecimalParse(text), quiet, text);
  EXPECT_SAME_DOUBLE(DecimalParse("-nan"), negative_quiet, "-nan");
  // and back from their own text
  for (double x : {INFINITY, -INFINITY}) {
    char buf[DECIMAL_BUFSIZE];
    ASSERT_GT(DecimalFixed(x, 3, buf, DECIMAL_BUFSIZE), 0);
    EXPECT_SAME_DOUBLE(DecimalParse(buf), x, buf);
  }
  char buf[DECIMAL_BUFSIZE];
  ASSERT_GT(DecimalFixed(NAN, 3, buf, DECIMAL_BUFSIZE), 0);
  EXPECT_TRUE(std::isnan(DecimalParse(buf)));
}

// Halfway between 1 and the next double, 1 + 2^-53, with more digits than
// are kept after it: all zeros leave the tie (to even, 1), a last 1 is
// above it, in the fraction or in an integer scaled down.
TEST(DecimalParse, DigitsPastThoseKeptStillDecideATie) {
  const double above = std::nextafter(1.0, 2.0);
  const std::string zeros(800, '0');
  const std::pair<std::string, double> cases[] = {
      {kHalfAboveOne + zeros, 1.0},
      {kHalfAboveOne + zeros + "1", above},
      {kHalfAboveOneDigits + zeros + "e-853", 1.0},
      {kHalfAboveOneDigits + zeros + "1e-854", above},
  };
  for (const auto &c : cases) EXPECT_SAME_DOUBLE(DecimalParse(c.first.c_str()), c.second, c.first);
}

// Every double comes back from its 17-digit text, plain or with exponent.
TEST(DecimalParse, RoundTripsSeventeenDigits) {
  refdec::Doubles gen(0x5eed0011);
  std::vector<double> values = {DBL_MAX, -DBL_MAX, DBL_MIN, 5e-324,
                                -5e-324, 0.0,      -0.0,    std::nextafter(DBL_MIN, 0.0),
                                1.0,     0.1};
  for (int i = 0; i < 100000; i++) values.push_back(gen.Any());
  for (double x : values) {
    std::string plain = AllDigits(x);
    ASSERT_EQ(Bits(DecimalParse(plain.c_str())), Bits(x)) << plain;
    char exp_text[40];
    std::snprintf(exp_text, sizeof exp_text, "%.16e", x);
    ASSERT_EQ(Bits(DecimalParse(exp_text)), Bits(x)) << exp_text;
  }
}

// Random digit strings with the point anywhere, leading and trailing
// zeros, long tails and exponents at the edges of range.
TEST(DecimalParse, MatchesStrtodOnRandomTexts) {
  refdec::Doubles gen(0x5eed0012);
  for (int i = 0; i < 100000; i++) {
    int count = gen.Below(10) == 0 ? 1 + gen.Below(1200) : 1 + gen.Below(40);
    std::string digits;
    for (int k = 0; k < count; k++) digits += static_cast<char>('0' + gen.Below(10));
    if (gen.Below(4) == 0) digits += std::string(static_cast<size_t>(gen.Below(30)), '0');
    std::string text = gen.Below(2) ? "-" : "";
    bool exponent = gen.Below(2) == 0;
    int exp10 = exponent ? gen.Below(700) - 350 - count : gen.Below(80) - 40;
    if (exponent) {
      text += digits + "e" + std::to_string(exp10);
    } else {
      text += refdec::Plain(false, digits, exp10);
    }
    ASSERT_EQ(Bits(DecimalParse(text.c_str())), Bits(std::strtod(text.c_str(), nullptr))) << text;
  }
}

// The exact halfway point between two neighbouring doubles goes to the
// even one; a digit more or less on either side, however far down in a
// text longer than the parser keeps, decides for the nearer one.
TEST(DecimalParse, RoundsHalfwayPointsAndTheirNeighbours) {
  // The halfway points are worked out in long double, exact only with a
  // 64-bit mantissa; valgrind, for one, runs long double as double.
  volatile long double probe = 1.0L;
  probe += 1e-18L;
  if (probe == 1.0L) GTEST_SKIP() << "long double is no wider than double here";
  refdec::Doubles gen(0x5eed0013);
  std::vector<double> lows = {DBL_MAX, std::nextafter(DBL_MIN, 0.0), DBL_MIN,           0.0, 5e-324,
                              1.0,     std::nextafter(1.0, 0.0),     9007199254740992.0};
  for (int i = 0; i < 3000; i++) lows.push_back(std::fabs(gen.AnyBits()));
  for (int i = 0; i < 2000; i++) lows.push_back(std::fabs(gen.LogUniform(-20, 20)));
  for (double lo : lows) {
    double hi = std::nextafter(lo, INFINITY);
    long double hi_exact = lo == DBL_MAX ? std::ldexp(1.0L, 1024) : static_cast<long double>(hi);
    long double mid = (static_cast<long double>(lo) + hi_exact) / 2;  // exact in 64 bits
    char buf[1000];
    std::snprintf(buf, sizeof buf, "%.800Le", mid);  // every digit of the exact value
    std::string text = buf;
    size_t e = text.find('e');
    std::string mant = text.substr(0, e), tail = text.substr(e);
    mant.erase(mant.find_last_not_of('0') + 1);

    std::string above = mant + std::string(1000, '0') + "1" + tail;
    std::string below = mant;
    size_t last = below.find_last_of("123456789");  // "5." has no digit after the point
    below[last] = static_cast<char>(below[last] - 1);
    below += std::string(1000, '9') + tail;
    std::string exact = mant + tail;
    double even = (Bits(lo) & 1) == 0 ? lo : hi;

    // The answers are known exactly, so no C library's strtod is needed
    // (some get subnormal halfway points wrong).
    const std::pair<std::string, double> cases[] = {{exact, even}, {above, hi}, {below, lo}};
    for (const auto &c : cases)
      for (const std::string &form : {c.first, WithoutExponent(c.first)})
        ASSERT_EQ(Bits(DecimalParse(form.c_str())), Bits(c.second)) << form.substr(0, 60);
  }
}

TEST(DecimalPow10, IsTheNearestDouble) {
  for (int k = -420; k <= 420; k++) {
    std::string text = "1e" + std::to_string(k);
    EXPECT_SAME_DOUBLE(DecimalPow10(k), std::strtod(text.c_str(), nullptr), text);
  }
}

// Far outside the range any double reaches: 10^309 is above DBL_MAX and
// 10^-324 below half the least subnormal (2.47e-324), so every power from
// there out is inf or 0, up to the ends of int.
TEST(DecimalPow10, IsInfinityOrZeroFarOutTheRange) {
  const struct {
    int exp10;
    double want;
  } cases[] = {
      {1000, INFINITY},    {99999, INFINITY},  {100000, INFINITY}, {123456789, INFINITY},
      {INT_MAX, INFINITY}, {-1000, 0.0},       {-99999, 0.0},      {-100000, 0.0},
      {-123456789, 0.0},   {INT_MIN + 1, 0.0}, {INT_MIN, 0.0},
  };
  for (const auto &c : cases) {
    EXPECT_SAME_DOUBLE(DecimalPow10(c.exp10), c.want, "10^" + std::to_string(c.exp10));
  }
}

}  // namespace
