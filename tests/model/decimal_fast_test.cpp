// The fixed-width paths of the decimal conversion against the big-integer
// code, on values where a slip would show: halfway points at every places
// a caller passes and the doubles a few units either side, values near 16
// and near powers of ten, 17-digit ties, subnormals, signed zeros,
// infinities and NaN. Where a fast path answers it must agree bit for bit;
// over the magnitudes a drawing holds it must answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "model/decimal.h"
#include "model/decimal_exact.h"
#include "model/decimal_fast.h"
#include "model/round_val.h"
#include "tests/model/exact_route.h"
#include "tests/model/reference_decimal.h"

namespace {

using refdec::Bits;

const int kGuard = 14;

// A value and the places where it sits on a halfway point (-1: none).
struct Value {
  double x;
  int halfway_places;
};

double Step(double x, int ulps) {
  for (; ulps > 0; ulps--) x = std::nextafter(x, INFINITY);
  for (; ulps < 0; ulps++) x = std::nextafter(x, -INFINITY);
  return x;
}

// x and -x, and the doubles up to three units in the last place either side.
void AddAround(std::vector<Value> *out, double x, int halfway_places) {
  for (int k = -3; k <= 3; k++) {
    out->push_back({Step(x, k), halfway_places});
    out->push_back({-Step(x, k), halfway_places});
  }
}

std::vector<Value> GeneratedValues() {
  refdec::Doubles gen(0x5eed0031);
  std::vector<Value> out;
  // Halfway points: n.ddd5 with p digits d, for whole parts small and large.
  const char *wholes[] = {"0", "1", "2", "7", "15", "16", "99", "999", "2030", "123456"};
  for (int p = 0; p <= kGuard; p++) {
    for (const char *whole : wholes) {
      std::string text = std::string(whole) + ".";
      for (int k = 0; k < p; k++) text += static_cast<char>('0' + gen.Below(10));
      text += '5';
      AddAround(&out, std::strtod(text.c_str(), nullptr), p);
    }
  }
  // Near 16, where the nudge stops counting, and near powers of ten.
  for (double x : {16.0, 15.5, 16.5, 19.5, 18.125, 2.675, 1.6, 0.16, 160.0}) AddAround(&out, x, -1);
  for (int e = -40; e <= 22; e++)
    AddAround(&out, std::strtod(("1e" + std::to_string(e)).c_str(), nullptr), -1);
  AddAround(&out, std::ldexp(1.0, 52), -1);  // where the fast digits stop
  AddAround(&out, std::ldexp(1.0, -120), -1);
  // 17-digit ties: m x 2^-n with m x 5^n of exactly 18 digits, the last a 5.
  for (int n = 2; n <= 25; n++) {
    double lo = std::ceil(1e17 / std::pow(5.0, n)), hi = std::floor(1e18 / std::pow(5.0, n));
    hi = std::fmin(hi, 9007199254740991.0);
    for (int k = 0; k < 6 && lo <= hi; k++) {
      uint64_t m = static_cast<uint64_t>(lo) + gen.Next() % static_cast<uint64_t>(hi - lo + 1);
      m |= 1;
      out.push_back({std::ldexp(static_cast<double>(m), -n), -1});
    }
  }
  // Subnormals, the least normal, zeros, infinities, NaN.
  const double denorm = std::numeric_limits<double>::denorm_min();
  for (double x : std::vector<double>{denorm, 3 * denorm, DBL_MIN, std::nextafter(DBL_MIN, 0.0),
                                      0.0, -0.0, DBL_MAX, INFINITY, -INFINITY, NAN})
    out.push_back({x, -1});
  for (int i = 0; i < 2000; i++) out.push_back({gen.Any(), -1});
  for (int i = 0; i < 1000; i++) out.push_back({gen.LogUniform(-3.0, 4.0), -1});
  // Two mantissas in every binade the fast digits take, so that the scaled
  // product is shifted by each count from 0 to 119 (from 2^51 down to 2^-120).
  for (int e = -120; e <= 51; e++) {
    for (int k = 0; k < 2; k++)
      out.push_back({std::ldexp(1.0 + static_cast<double>(gen.Next() >> 12) * 0x1p-52, e), -1});
  }
  return out;
}

bool InFastRange(double x) {
  double a = std::fabs(x);
  return std::isnormal(x) && a >= std::ldexp(1.0, -120) && a < std::ldexp(1.0, 52);
}

TEST(DecimalFast, DigitsMatchTheBigIntegers) {
  for (const Value &v : GeneratedValues()) {
    char want[17];
    int want_exp = 0;
    int status = DecimalDigitsExact(v.x, want, &want_exp);
    uint64_t got = 0;
    int got_exp = 0;
    bool fast = DecimalDigitsFast(v.x, &got, &got_exp);
    ASSERT_EQ(fast, InFastRange(v.x)) << refdec::Plain17(v.x);
    if (!fast) continue;
    ASSERT_EQ(status, 0);
    ASSERT_EQ(std::to_string(got), std::string(want, 17)) << refdec::Plain17(v.x);
    ASSERT_EQ(got_exp, want_exp) << refdec::Plain17(v.x);
  }
}

// The decimal text of n x 10^-k: "1234", 2 gives "12.34", "5", 3 "0.005".
std::string Scaled(const std::string &n, int k) {
  std::string digits = std::string(static_cast<size_t>(k) + 1, '0') + n;
  size_t point = digits.size() - static_cast<size_t>(k);
  size_t first = std::min(digits.find_first_not_of('0'), point - 1);
  return digits.substr(first, point - first) + (k > 0 ? "." + digits.substr(point) : "");
}

// The cut is of the 17 digits, so a double whose digits sit on a halfway
// point goes up even where its exact value lies just below: 5 x 10^-15 is
// the double 4.999999999999999994...e-15, whose 17 digits are 5 and zeros,
// and at 14 places gives 10^-14. The doubles nearest q.5 x 10^-places,
// whole parts q of no digit up to 16 (1 to 17 digits cut), kept where the
// big integers give the digits of q.5 and zeros; the doubles either side
// must agree with the big-integer route too.
TEST(DecimalFast, DigitsOnAHalfwayPointGoUp) {
  refdec::Doubles gen(0x5eed0035);
  int found_of_cut[18] = {};
  for (int p = 0; p <= 17; p++) {
    for (int len = 0; len <= 16; len++) {
      int found = 0;
      for (int t = 0; t < (len == 0 ? 1 : 400) && found < 3; t++) {
        uint64_t q = 0;
        for (int n = 0; n < len; n++)
          q = q * 10 + static_cast<uint64_t>(n == 0 ? 1 + gen.Below(9) : gen.Below(10));
        std::string half = std::to_string(q * 10 + 5);  // q.5 at p + 1 decimals
        if (q == 0) half = "5";
        double x = exact::ScaleText(Scaled(half, p + 1));
        char dig[17];
        int exp10 = 0;
        ASSERT_EQ(DecimalDigitsExact(x, dig, &exp10), 0);
        std::string on_half = half + std::string(17 - half.size(), '0');
        if (std::string(dig, 17) != on_half || exp10 != len - 1 - p) continue;
        found++;
        found_of_cut[16 - exp10 - p]++;
        double want = exact::ScaleText(Scaled(std::to_string(q + 1), p));
        for (double s : {1.0, -1.0}) {
          double got = 0;
          ASSERT_TRUE(DecimalRoundFast(s * x, p, &got)) << Scaled(half, p + 1) << " at " << p;
          ASSERT_EQ(Bits(got), Bits(s * want)) << Scaled(half, p + 1) << " at " << p;
          for (int k : {-1, 1}) {
            double y = Step(s * x, k);
            ASSERT_TRUE(DecimalRoundFast(y, p, &got)) << refdec::Plain17(y) << " at " << p;
            ASSERT_EQ(Bits(got), Bits(exact::RoundText(y, p))) << refdec::Plain17(y) << " at " << p;
          }
        }
      }
    }
  }
  for (int cut = 1; cut <= 17; cut++) EXPECT_GT(found_of_cut[cut], 0) << cut << " digits cut";
}

// The cut and the read-back together, at the value's own halfway places and
// at two others up to 19 (the fast path takes up to 17).
TEST(DecimalFast, CutAndReadBackMatchTheBigIntegers) {
  refdec::Doubles gen(0x5eed0032);
  for (const Value &v : GeneratedValues()) {
    int places[] = {v.halfway_places >= 0 ? v.halfway_places : gen.Below(16), gen.Below(20),
                    gen.Below(20)};
    for (int p : places) {
      double got = 0;
      bool fast = DecimalRoundFast(v.x, p, &got);
      ASSERT_EQ(fast, p <= 17 && (InFastRange(v.x) || v.x == 0))
          << refdec::Plain17(v.x) << " at " << p;
      if (!fast) continue;
      double want = exact::RoundText(v.x, p);
      ASSERT_EQ(Bits(got), Bits(want))
          << exact::FixedText(v.x, p) << " from " << refdec::Plain17(v.x) << " at " << p;
    }
  }
}

// The cut where x's bits and its 17 digits can disagree, at every places
// 0 to 17: the doubles nearest a halfway point of the cut and three either
// side. Halfway points N.DDD5 with p digits D, N of 0 to 17 - p digits (so
// that 1 to 17 digits are cut), random, and also each (n + 0.5) x 10^-p
// for n from 0 to 9, where all digits but the first or all of them are
// cut; then the exact halves (2m + 1) / 2^(p + 1), whose last decimal is
// the 5 after p.
TEST(DecimalFast, CutAtHalfwayPointsAtEveryPlaces) {
  refdec::Doubles gen(0x5eed0035);
  std::vector<Value> values;
  for (int p = 0; p <= 17; p++) {
    std::vector<std::string> texts;
    for (int n = 0; n <= 9; n++) {
      std::string lead = p == 0 ? "" : "0." + std::string(static_cast<size_t>(p - 1), '0');
      texts.push_back(lead + std::to_string(n) + (p == 0 ? ".5" : "5"));
    }
    for (int whole = 0; whole + p <= 17; whole++) {
      for (int k = 0; k < 3; k++) {
        std::string text = whole == 0 ? "0" : std::to_string(1 + gen.Below(9));
        for (int d = 1; d < whole; d++) text += static_cast<char>('0' + gen.Below(10));
        text += ".";
        for (int d = 0; d < p; d++) text += static_cast<char>('0' + gen.Below(10));
        texts.push_back(text + "5");
      }
    }
    for (const std::string &text : texts) AddAround(&values, std::strtod(text.c_str(), nullptr), p);
    for (int bits = 1; bits + p + 1 <= 53; bits += 3) {
      uint64_t m = (gen.Next() & ((uint64_t{1} << bits) - 1)) | (uint64_t{1} << (bits - 1)) | 1;
      values.push_back({std::ldexp(static_cast<double>(m), -(p + 1)), p});
    }
  }
  for (const Value &v : values) {
    if (!InFastRange(v.x)) continue;
    double got = 0;
    ASSERT_TRUE(DecimalRoundFast(v.x, v.halfway_places, &got)) << refdec::Plain17(v.x);
    double want = exact::RoundText(v.x, v.halfway_places);
    ASSERT_EQ(Bits(got), Bits(want)) << exact::FixedText(v.x, v.halfway_places) << " from "
                                     << refdec::Plain17(v.x) << " at " << v.halfway_places;
  }
}

// D x 10^k for D of 1 to 19 digits and k from -19 to 19, ties between two
// doubles included: (2M + 1) x 2^a x 5^j / 10^j lies halfway when 2M + 1 has
// 54 bits.
TEST(DecimalFast, ScaleMatchesTheBigIntegers) {
  refdec::Doubles gen(0x5eed0033);
  struct Scaled {
    uint64_t d;
    int k;
  };
  std::vector<Scaled> cases;
  for (int i = 0; i < 3000; i++) {
    int digits = 1 + gen.Below(19);
    uint64_t d = 0;
    for (int n = 0; n < digits; n++) d = d * 10 + static_cast<uint64_t>(gen.Below(10));
    cases.push_back({d, gen.Below(39) - 19});
  }
  for (int j = 0; j <= 3; j++) {
    for (int a = 0; a <= 2; a++) {
      for (int delta : {-1, 0, 1}) {
        uint64_t odd = ((uint64_t{1} << 52) | (gen.Next() & ((uint64_t{1} << 52) - 1))) * 2 + 1;
        uint64_t d = (odd << a) * static_cast<uint64_t>(std::pow(5.0, j));
        cases.push_back({d + static_cast<uint64_t>(delta), -j});
      }
    }
  }
  for (const Scaled &c : cases) {
    double got = 0;
    if (!DecimalScaleFast(c.d, c.k, &got)) {
      // it gives up only below 10^-17, on a product from 2^64 or a quotient from 2^53 up
      ASSERT_TRUE(c.k < -17 || (c.k >= 0 ? static_cast<double>(c.d) * std::pow(10.0, c.k) >= 1.8e19
                                         : static_cast<double>(c.d) / std::pow(10.0, -c.k) >= 9e15))
          << c.d << "e" << c.k;
      continue;
    }
    std::string digits = std::to_string(c.d);
    double want =
        c.d == 0 ? 0.0 : DecimalScaleExact(digits.data(), static_cast<int>(digits.size()), c.k);
    ASSERT_EQ(Bits(got), Bits(want)) << digits << "e" << c.k;
  }
}

// d x 10^k by the big integers.
double ScaleWant(uint64_t d, int k) {
  if (d == 0) return 0.0;
  std::string digits = std::to_string(d);
  return DecimalScaleExact(digits.data(), static_cast<int>(digits.size()), k);
}

struct ScaleCase {
  uint64_t d;
  int k;
};

const int kRoundingModes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST};

// Each case answered, and the nearest double, in every rounding mode (the
// mode is set back to nearest before each check, for gtest's own sake).
void ExpectNearestInEveryMode(const std::vector<ScaleCase> &cases) {
  std::vector<double> want;
  for (const ScaleCase &c : cases) want.push_back(ScaleWant(c.d, c.k));
  for (int mode : kRoundingModes) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (size_t i = 0; i < cases.size(); i++) {
      double got = 0;
      bool fast = DecimalScaleFast(cases[i].d, cases[i].k, &got);
      std::fesetround(FE_TONEAREST);
      ASSERT_TRUE(fast) << cases[i].d << "e" << cases[i].k << " mode " << mode;
      ASSERT_EQ(Bits(got), Bits(want[i])) << cases[i].d << "e" << cases[i].k << " mode " << mode;
      std::fesetround(mode);
    }
  }
  std::fesetround(FE_TONEAREST);
}

// The ends of the range the header gives: i_k from -17 to 19, products
// below 2^64 (18446744073709551616), quotients below 2^53
// (9007199254740992). Inside, the nearest double in every rounding mode;
// outside, false, and less than three units below 2^53 it may give up: the
// first guess, from D as a double (D above 2^56 there), can reach 2^53.
TEST(DecimalFast, ScaleAnswersJustInsideItsRange) {
  const struct {
    uint64_t d;
    int k;
    bool answers;
  } cases[] = {
      {1, 19, true},                       // 10^19
      {18, 18, true},                      // 1.8 x 10^19
      {19, 18, false},                     // 1.9 x 10^19
      {1844674407370955161, 1, true},      // 2^64 - 6
      {1844674407370955162, 1, false},     // 2^64 + 4
      {18446744073709551615u, 0, true},    // 2^64 - 1
      {1, 20, false},                      // i_k past 19
      {1, -17, true},                      // 10^-17
      {99999999999999999, -17, true},      // 1 - 10^-17
      {1, -18, false},                     // i_k below -17
      {2, -18, false},                     //
      {999999999999999999, -18, false},    //
      {90071992547409880, -1, true},       // 2^53 - 4
      {90071992547409920, -1, false},      // 2^53
      {90071992547409921, -1, false},      //
      {9007199254740987999, -3, true},     // 2^53 - 4.001
      {9007199254740992000, -3, false},    // 2^53
      {18014398509481984, 0, true},        // a product of 2^54
      {180143985094819840, -1, false},     // the same as a quotient
      {18446744073709551615u, -1, false},  // (2^64 - 1) / 10
  };
  for (int mode : kRoundingModes) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const auto &c : cases) {
      double got = 0;
      bool fast = DecimalScaleFast(c.d, c.k, &got);
      std::fesetround(FE_TONEAREST);
      ASSERT_EQ(fast, c.answers) << c.d << "e" << c.k << " mode " << mode;
      if (fast) {
        ASSERT_EQ(Bits(got), Bits(ScaleWant(c.d, c.k))) << c.d << "e" << c.k << " mode " << mode;
      }
      std::fesetround(mode);
    }
  }
  std::fesetround(FE_TONEAREST);
}

// Around a power of two 2^e the doubles below are half as far apart as
// those above, so half a unit below is a quarter of the unit above. D x
// 10^k = 2^e + f U, U = 2^(e - 52) the unit above and f in hundredths:
// -0.25 and -0.75 are ties below (to 2^e, and to the even one two down),
// +0.5 and +1.5 ties above; the others fall either side of a half.
TEST(DecimalFast, ScaleIsTheNearestAroundAPowerOfTwo) {
  const int hundredths[] = {-120, -75, -60, -30, -26, -25, -24, -22, -20,
                            -10,  10,  30,  50,  60,  140, 150, 160};
  // 2^e x 10^j as D, with U x 10^j a multiple of 100 for the quotients.
  const struct {
    int e;
    int j;
  } powers[] = {{52, 2}, {52, 3}, {51, 3}, {50, 4}, {54, 0}, {55, 0}, {60, 0}, {63, 0}};
  std::vector<ScaleCase> cases;
  for (const auto &p : powers) {
    uint64_t ten = 1;
    for (int n = 0; n < p.j; n++) ten *= 10;
    uint64_t unit = p.e >= 52 ? ten << (p.e - 52) : ten >> (52 - p.e);  // U x 10^j
    uint64_t at = (uint64_t{1} << p.e) * ten;
    for (int f : hundredths) {
      // f U / 100, rounded down: exact for the quotients, within one for the products
      uint64_t off = unit * static_cast<uint64_t>(f < 0 ? -f : f) / 100;
      if (f > 0 && at + off < at) continue;  // past 2^64
      cases.push_back({f < 0 ? at - off : at + off, -p.j});
    }
  }
  ExpectNearestInEveryMode(cases);
}

// The nearest double is worked out in integers, so the floating-point
// unit's rounding mode, whatever the host set it to, changes nothing:
// products from 2^53 up, a tie among them, and quotients.
TEST(DecimalFast, ScaleIsTheNearestInEveryRoundingMode) {
  ExpectNearestInEveryMode({
      {(uint64_t{1} << 54) + 2, 0},  // halfway: to the even one, 2^54
      {(uint64_t{1} << 60) + 1, 0},
      {(uint64_t{1} << 60) - 1, 0},
      {12345678901234567, 2},
      {9999999999999999999u, 0},
      {123456789, -3},
      {7, -17},
      // 53 bits are a double as they stand; 54 bits round, ties to even
      {uint64_t{1} << 52, 0},
      {(uint64_t{1} << 53) - 1, 0},
      {(uint64_t{1} << 53) + 1, 0},  // halfway: 2^53
      {(uint64_t{1} << 53) + 3, 0},  // halfway: 2^53 + 4
      {(uint64_t{1} << 54) - 1, 0},  // 53 ones and a half: up to 2^54
      {18446744073709550592u, 0},    // 2^64 - 2^10, 53 ones and a half: 2^64
      {18446744073709551615u, 0},    // 2^64 - 1: 2^64
      {9007199254740993, 1},         // a product of 57 bits
      // quotients in [2^-12, 2^-11), where a unit is 2^-64, a hair below the
      // midpoint of two doubles: D x 2^64 mod 10^j lies within D below
      // 10^j / 2 (D solved for modulo 5^j)
      {37683381229003, -17},
      {38446320682128, -17},
      {2766000216370, -16},
      {2918588106995, -16},
      {250910704926, -15},
      {281428283051, -15},
      // D above 2^53 rounded once as a double, the product once more: in a
      // directed mode the first guess can lie three doubles off (found by a
      // search, upward first, then downward, then toward zero)
      {44014568128024297, -1},
      {99017116657820307, -17},
      {461222702207067269, -15},
      {5047629657782778899, -10},
      {10338990465481616963u, -7},
      {5204412862667360248, -7},
      {9321336943189057463u, -16},
      {1277566277319837115, -7},
  });
}

// RoundVal as a whole, the fast route and the text route agreeing: at
// guard 14 the cut falls on the tenth at places + 1.
TEST(DecimalFast, RoundValMatchesTheTextRoute) {
  refdec::Doubles gen(0x5eed0034);
  for (const Value &v : GeneratedValues()) {
    int p = v.halfway_places >= 0 ? v.halfway_places : gen.Below(kGuard + 1);
    double got = RoundVal(v.x, kGuard, p);
    double want = exact::RoundVal(v.x, p);
    if (std::isnan(v.x)) {
      ASSERT_TRUE(std::isnan(got));
      continue;
    }
    ASSERT_EQ(Bits(got), Bits(want)) << refdec::Plain17(v.x) << " at " << p;
  }
}

}  // namespace
