// The transcript's numbers: exact rounding of the double's binary value at
// six decimals, trailing zeros dropped, checked against hand-worked cases
// and against glibc's exact %.6f over many generated values.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "sim/util/number_text.h"

namespace {

struct Case {
  double x;
  int places;
  const char *text;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.text << " at " << c.places; }

class NumberTextCase : public testing::TestWithParam<Case> {};

TEST_P(NumberTextCase, Prints) {
  const Case c = GetParam();
  EXPECT_EQ(sim::number_text(c.x, c.places), c.text) << "x = " << c.x;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextCase,
    testing::Values(Case{0.0, 6, "0"}, Case{-0.0, 6, "0"}, Case{1.5, 6, "1.5"},
                    Case{100.0, 6, "100"}, Case{-42.25, 6, "-42.25"}, Case{0.1, 6, "0.1"},
                    Case{1.0 / 3, 6, "0.333333"}, Case{2.0 / 3, 6, "0.666667"},
                    Case{-2.0 / 3, 6, "-0.666667"},
                    // Values that round to zero lose their sign.
                    Case{-2.5e-7, 6, "0"}, Case{-4e-7, 6, "0"},
                    // The double nearest 5e-7 lies below it; the one nearest 1.5e-6 above.
                    Case{5e-7, 6, "0"}, Case{1.5e-6, 6, "0.000002"}, Case{-1.5e-6, 6, "-0.000002"},
                    // Exact binary ties go to the even digit.
                    Case{0.5, 0, "0"}, Case{1.5, 0, "2"}, Case{2.5, 0, "2"}, Case{-2.5, 0, "-2"},
                    Case{0.125, 2, "0.12"}, Case{0.375, 2, "0.38"},
                    // 2.675 is held as 2.67499999999999982236431605997495353221893310546875.
                    Case{2.675, 2, "2.67"},
                    // Both lie just below their halfway point, and carry no further.
                    Case{9.9999995, 6, "9.999999"}, Case{123456.7890125, 6, "123456.789012"},
                    // A carry through every digit.
                    Case{9.9999996, 6, "10"}, Case{-999.9999999, 6, "-1000"},
                    Case{1e22, 6, "10000000000000000000000"},
                    Case{9007199254740993.0, 0, "9007199254740992"},
                    Case{std::numeric_limits<double>::denorm_min(), 20, "0"},
                    Case{std::numeric_limits<double>::infinity(), 6, "inf"},
                    Case{-std::numeric_limits<double>::infinity(), 6, "-inf"},
                    Case{std::numeric_limits<double>::quiet_NaN(), 6, "nan"}));

// glibc's %.6f is exact with ties to even, which is the rule number_text
// follows; only the trimming differs.
std::string glibc_text(double x, int places) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", places, x);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

TEST(NumberText, AgreesWithExactPrintingOverManyValues) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  std::uniform_int_distribution<int> exp10(-9, 20);
  std::uniform_int_distribution<int> places(0, 9);
  for (int i = 0; i < 100000; ++i) {
    const double x = mant(rng) * std::pow(10.0, exp10(rng));
    const int p = places(rng);
    ASSERT_EQ(sim::number_text(x, p), glibc_text(x, p)) << "x = " << x << " places " << p;
  }
}

TEST(NumberText, AgreesOnArbitraryBitPatterns) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    ASSERT_EQ(sim::number_text(x, 6), glibc_text(x, 6)) << "bits " << bits;
  }
}

TEST(NumberText, PrintsTheHugestAndTiniest) {
  const double big = std::numeric_limits<double>::max();
  const std::string t = sim::number_text(big, 6);
  EXPECT_EQ(t.size(), 309u);
  EXPECT_EQ(t.substr(0, 17), "17976931348623157");
  EXPECT_EQ(t, glibc_text(big, 6));
  EXPECT_EQ(sim::number_text(-big, 0), "-" + t);
  EXPECT_EQ(sim::number_text(std::numeric_limits<double>::min(), 20), "0");
  EXPECT_EQ(sim::number_text(1e-20, 20), "0.00000000000000000001");
}

}  // namespace
