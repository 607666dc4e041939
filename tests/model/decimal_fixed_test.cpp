// DecimalDigits and DecimalFixed: the 17 significant digits against glibc,
// the cut at `places` with halfway away from zero, signs, and the buffer.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/decimal.h"
#include "model/round_val.h"
#include "tests/model/reference_decimal.h"

namespace {

std::string Fixed(double x, int places) {
  char buf[DECIMAL_MAX_PLACES + 400];
  int len = DecimalFixed(x, places, buf, static_cast<int>(sizeof buf));
  EXPECT_GE(len, 0) << x << " at " << places;
  EXPECT_EQ(static_cast<size_t>(len < 0 ? 0 : len), std::strlen(buf));
  return buf;
}

// Values whose exact digits sit at the edges of the conversion.
std::vector<double> EdgeValues() {
  return {DBL_MAX,
          DBL_MIN,
          std::nextafter(DBL_MIN, 0.0),  // largest subnormal
          std::numeric_limits<double>::denorm_min(),
          1.0,
          std::nextafter(1.0, 0.0),
          std::nextafter(1.0, 2.0),
          0.1,
          9007199254740993.0,  // 2^53 + 1 rounds to 2^53
          std::ldexp(1.0, 1023),
          std::ldexp(1.0, -1022),
          std::ldexp(1.0, -1074),
          99999999999999999.0,
          9.9999999999999995e22,
          5e-324,
          1e23,
          1e81,  // unit 2^217 = (2^31)^7: the 7th doubling by 2^31 carries exactly 10^9
          std::nextafter(1e81, INFINITY),
          std::nextafter(1e81, 0.0),
          8.5e-5};
}

TEST(DecimalDigits, SeventeenDigitsMatchGlibc) {
  refdec::Doubles gen(0x5eed0001);
  std::vector<double> values = EdgeValues();
  for (int i = 0; i < 100000; i++) values.push_back(gen.Any());
  for (int e = -1074; e <= 1023; e++) values.push_back(std::ldexp(1.0, e));

  for (double x : values) {
    std::string want;
    int want_exp = 0;
    refdec::Glibc17(x, &want, &want_exp);
    char got[17];
    int got_exp = 12345;
    ASSERT_EQ(DecimalDigits(x, got, &got_exp), 0) << x;
    ASSERT_EQ(std::string(got, 17), want) << "x = " << refdec::Plain17(x);
    ASSERT_EQ(got_exp, want_exp) << "x = " << refdec::Plain17(x);
  }
}

TEST(DecimalDigits, ZeroAndNonFinite) {
  char got[17];
  int exp10 = 99;
  for (double zero : {0.0, -0.0}) {
    ASSERT_EQ(DecimalDigits(zero, got, &exp10), 0);
    EXPECT_EQ(std::string(got, 17), std::string(17, '0'));
    EXPECT_EQ(exp10, 0);
  }
  EXPECT_EQ(DecimalDigits(INFINITY, got, &exp10), -1);
  EXPECT_EQ(DecimalDigits(-INFINITY, got, &exp10), -1);
  EXPECT_EQ(DecimalDigits(NAN, got, &exp10), -1);
}

// Cases where the two stages part from a conversion of the exact value with
// ties to even (glibc's "%.*f"), the carry, signs and the limits of range.
TEST(DecimalFixed, TwoStageCases) {
  struct Case {
    double x;
    int places;
    const char *text;
  };
  const std::string dbl_max = "17976931348623157" + std::string(292, '0');
  // A NaN whose only fraction bit is the lowest, and the same with a sign:
  // still a NaN, not an infinity.
  auto from_bits = [](uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  };
  const double nan_low = from_bits(0x7FF0000000000001ull),
               nan_low_neg = from_bits(0xFFF0000000000001ull);
  const Case cases[] = {
      {0.5, 0, "1"},  // exact tie: away from zero, where "%.0f" gives 0
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.125, 2, "0.13"},  // exact tie at the second decimal
      {-0.125, 2, "-0.13"},
      {1.95, 1, "2.0"},     // just below 1.95, yet 1.9500000000000000 at 17 digits
      {0.15, 1, "0.1"},     // 0.14999999999999999 at 17 digits: the cut digit is 4
      {2.675, 2, "2.67"},   // 2.6749999999999998 at 17 digits
      {99.95, 1, "100.0"},  // 99.950000000000003: carry through two nines
      {std::nextafter(10.0, 0.0), 14, "10.00000000000000"},  // 9.9999999999999982
      {std::nextafter(10.0, 0.0), 15, "9.999999999999998"},
      {999.5, 0, "1000"},
      {1.0000000000000002, 15, "1.000000000000000"},
      {1.0000000000000002, 16, "1.0000000000000002"},
      {9.96, 1, "10.0"},  // a carry into the next power: one digit more
      {9.5, 0, "10"},
      {0.96, 1, "1.0"},
      {99.96, 1, "100.0"},
      {123.456, 0, "123"},
      {123.456, 5, "123.45600"},
      {-0.001, 2, "-0.00"},  // the sign stays on all zeros
      {-0.0, 0, "-0"},
      {-0.0, 3, "-0.000"},
      {0.0, 0, "0"},
      {0.0, 4, "0.0000"},
      {0.0049, 2, "0.00"},
      {0.005, 2, "0.01"},                    // 0.0050000000000000001
      {0.0005, 3, "0.001"},                  // 0.00050000000000000001
      {0.00049999999999999999, 3, "0.001"},  // the same double
      {5e-324, 20, "0.00000000000000000000"},
      {-5e-324, 0, "-0"},
      {1e21, 0, "1000000000000000000000"},
      {1e23, 2, "99999999999999992000000.00"},  // zeros after the 17 digits
      {DBL_MAX, 0, dbl_max.c_str()},
      {INFINITY, 2, "inf"},
      {-INFINITY, 0, "-inf"},
      {NAN, 3, "nan"},
      {nan_low, 0, "nan"},
      {nan_low_neg, 2, "nan"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Fixed(c.x, c.places), c.text) << c.x << " at " << c.places;
  }
}

// Any double at any places: the 17 digits from glibc, cut by string
// arithmetic, give the same text.
TEST(DecimalFixed, MatchesGlibcDigitsCutHalfAway) {
  refdec::Doubles gen(0x5eed0002);
  std::vector<double> values = EdgeValues();
  for (int i = 0; i < 100000; i++) values.push_back(gen.Any());
  for (int i = 0; i < 20000; i++) values.push_back(gen.ShortDecimal(6, 8));

  for (size_t i = 0; i < values.size(); i++) {
    double x = values[i];
    int places = gen.Below(21);
    std::string want = refdec::RoundHalfAway(refdec::Plain17(x), places);
    ASSERT_EQ(Fixed(x, places), want) << "x = " << refdec::Plain17(x) << " at " << places;
  }
}

// With as many decimals as the 17th digit needs, the text is exactly the
// 17 digits, whatever the magnitude.
TEST(DecimalFixed, ShowsAllSeventeenDigits) {
  refdec::Doubles gen(0x5eed0003);
  std::vector<double> values = EdgeValues();
  for (int i = 0; i < 20000; i++) values.push_back(gen.AnyBits());
  for (double x : values) {
    std::string digits;
    int exp10 = 0;
    refdec::Glibc17(x, &digits, &exp10);
    int places = exp10 < 16 ? 16 - exp10 : 0;
    ASSERT_LE(places, DECIMAL_MAX_PLACES);
    ASSERT_EQ(Fixed(x, places), refdec::Plain(std::signbit(x), digits, exp10)) << x;
  }
}

// Every size below what the text needs is refused with an empty text and
// nothing written past size; the exact size takes it.
TEST(DecimalFixed, NeverWritesPastSize) {
  const double values[] = {-DBL_MAX, 123.456, -0.0, 0.5, 99.95, -INFINITY, NAN, 5e-324};
  for (double x : values) {
    for (int places : {0, 1, 9, 20}) {
      std::string full = Fixed(x, places);
      int need = static_cast<int>(full.size()) + 1;
      for (int size = 0; size <= need; size++) {
        std::vector<char> buf(static_cast<size_t>(need) + 16, 'Z');
        int len = DecimalFixed(x, places, buf.data(), size);
        if (size < need) {
          ASSERT_EQ(len, -1) << x << " at " << places << " size " << size;
          if (size > 0) {
            ASSERT_EQ(buf[0], '\0');
          }
        } else {
          ASSERT_EQ(len, need - 1);
          ASSERT_EQ(std::string(buf.data()), full);
        }
        for (size_t k = static_cast<size_t>(size); k < buf.size(); k++) {
          ASSERT_EQ(buf[k], 'Z') << x << " at " << places << " size " << size;
        }
      }
    }
  }
  EXPECT_EQ(DecimalFixed(1.0, 2, nullptr, 10), -1);
}

TEST(DecimalFixed, RefusesPlacesOutOfRange) {
  char buf[DECIMAL_BUFSIZE] = "untouched";
  EXPECT_EQ(DecimalFixed(1.5, -1, buf, DECIMAL_BUFSIZE), -1);
  EXPECT_STREQ(buf, "");
  // At the most places a buffer that holds the text gets it; one place
  // more is refused however large the buffer.
  char wide[DECIMAL_MAX_PLACES + 16];
  EXPECT_EQ(DecimalFixed(1.5, DECIMAL_MAX_PLACES, wide, sizeof wide), DECIMAL_MAX_PLACES + 2);
  EXPECT_EQ(std::string(wide), "1.5" + std::string(DECIMAL_MAX_PLACES - 1, '0'));
  EXPECT_EQ(DecimalFixed(1.5, DECIMAL_MAX_PLACES + 1, wide, sizeof wide), -1);
  EXPECT_STREQ(wide, "");
}

// DECIMAL_BUFSIZE holds any double at up to 20 decimals.
TEST(DecimalFixed, BufsizeHoldsEveryDoubleAtTwentyPlaces) {
  refdec::Doubles gen(0x5eed0004);
  std::vector<double> values = {DBL_MAX, -DBL_MAX, std::nextafter(-DBL_MAX, 0.0)};
  for (int i = 0; i < 20000; i++) values.push_back(gen.AnyBits());
  for (double x : values) {
    for (int places = 0; places <= 20; places += 5) {
      char buf[DECIMAL_BUFSIZE];
      int len = DecimalFixed(x, places, buf, DECIMAL_BUFSIZE);
      ASSERT_GT(len, 0) << x << " at " << places;
      ASSERT_LT(len, DECIMAL_BUFSIZE);
    }
  }
}

}  // namespace
