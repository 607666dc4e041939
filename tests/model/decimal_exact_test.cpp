// DecimalDigitsExact and DecimalScaleExact on their own, held to decimal
// arithmetic done here a different way: every power of two and of five
// made one doubling or one factor of five at a time, so that the exact
// value of any m x 2^e is a single product. From it come a double's whole
// exact value (its 17 digits rounded here) and the halfway points between
// neighbouring doubles, the numbers just either side of them and those
// below a power of two, where the next double down is nearer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "model/decimal_exact.h"
#include "tests/model/reference_decimal.h"

namespace {

using refdec::Bits;

// A whole number in base 10^9, least significant limb first.
using Limbs = std::vector<uint32_t>;

const uint32_t kBase = 1000000000u;

Limbs TimesSmall(const Limbs &a, uint32_t factor) {
  Limbs out;
  uint64_t carry = 0;
  for (uint32_t limb : a) {
    uint64_t t = uint64_t{limb} * factor + carry;
    out.push_back(static_cast<uint32_t>(t % kBase));
    carry = t / kBase;
  }
  for (; carry != 0; carry /= kBase) out.push_back(static_cast<uint32_t>(carry % kBase));
  return out;
}

// a x n, n below 10^18 (two limbs).
Limbs TimesWord(const Limbs &a, uint64_t n) {
  const uint32_t low = static_cast<uint32_t>(n % kBase), high = static_cast<uint32_t>(n / kBase);
  Limbs out = TimesSmall(a, low);
  Limbs upper = TimesSmall(a, high);
  upper.insert(upper.begin(), 0u);
  out.resize(std::max(out.size(), upper.size()), 0u);
  uint64_t carry = 0;
  for (size_t i = 0; i < out.size(); i++) {
    uint64_t t = uint64_t{out[i]} + (i < upper.size() ? upper[i] : 0u) + carry;
    out[i] = static_cast<uint32_t>(t % kBase);
    carry = t / kBase;
  }
  if (carry != 0) out.push_back(static_cast<uint32_t>(carry));
  while (!out.empty() && out.back() == 0) out.pop_back();
  return out;
}

std::string Text(const Limbs &a) {
  if (a.empty()) return "0";
  std::string out = std::to_string(a.back());
  for (size_t i = a.size() - 1; i-- > 0;) {
    std::string limb = std::to_string(a[i]);
    out += std::string(9 - limb.size(), '0') + limb;
  }
  return out;
}

// 2^e and 5^e, each made from the one before by a single factor.
const std::vector<Limbs> &Powers(uint32_t base) {
  static std::vector<Limbs> twos, fives;
  std::vector<Limbs> &table = base == 2 ? twos : fives;
  if (table.empty()) {
    table.push_back(Limbs{1u});
    for (int e = 1; e <= 1080; e++) table.push_back(TimesSmall(table.back(), base));
  }
  return table;
}

// n x 2^e (n below 10^18, e from -1080 to 1080) as D x 10^k: D's digits,
// first nonzero, trailing zeros dropped.
struct Decimal {
  std::string digits;
  long k;
};

Decimal TimesPowerOfTwo(uint64_t n, int e) {
  Limbs whole = e >= 0 ? TimesWord(Powers(2)[static_cast<size_t>(e)], n)
                       : TimesWord(Powers(5)[static_cast<size_t>(-e)], n);
  Decimal out{Text(whole), e >= 0 ? 0 : e};  // n x 2^-j = n x 5^j x 10^-j
  while (out.digits.size() > 1 && out.digits.back() == '0') {
    out.digits.pop_back();
    out.k++;
  }
  return out;
}

// A finite double's magnitude as m x 2^e.
void Split(double x, uint64_t *m, int *e) {
  uint64_t bits = Bits(x) & ~(uint64_t{1} << 63);
  int biased = static_cast<int>(bits >> 52);
  *m = bits & ((uint64_t{1} << 52) - 1);
  *e = biased == 0 ? -1074 : biased - 1075;
  if (biased != 0) *m |= uint64_t{1} << 52;
}

// ---- DecimalDigitsExact ----

// |x|'s 17 digits from every digit of its exact value, ties to even, and
// the power of ten of the first.
void Rounded17(double x, std::string *digits, int *exp10) {
  uint64_t m = 0;
  int e = 0;
  Split(x, &m, &e);
  Decimal exact = TimesPowerOfTwo(m, e);
  const std::string &all = exact.digits;
  *exp10 = static_cast<int>(all.size()) - 1 + static_cast<int>(exact.k);
  if (all.size() <= 17) {
    *digits = all + std::string(17 - all.size(), '0');
    return;
  }
  *digits = all.substr(0, 17);
  bool past_half = all.find_first_not_of('0', 18) != std::string::npos;
  bool odd = ((*digits)[16] - '0') % 2 == 1;
  if (all[17] > '5' || (all[17] == '5' && (past_half || odd))) {
    size_t i = 17;
    while (i > 0 && (*digits)[i - 1] == '9') (*digits)[--i] = '0';
    if (i == 0) {
      *digits = "1" + std::string(16, '0');
      ++*exp10;
    } else {
      (*digits)[i - 1]++;
    }
  }
}

const char kUntouched = '#';

// DecimalDigitsExact into a buffer with room to spare, which must stay as
// it was past the 17 digits.
void ExpectDigits(double x, const std::string &want, int want_exp) {
  char buf[32];
  std::memset(buf, kUntouched, sizeof buf);
  int exp10 = 12345;
  ASSERT_EQ(DecimalDigitsExact(x, buf, &exp10), 0) << refdec::Plain17(x);
  EXPECT_EQ(std::string(buf, 17), want) << refdec::Plain17(x);
  EXPECT_EQ(exp10, want_exp) << refdec::Plain17(x);
  EXPECT_EQ(std::string(buf + 17, sizeof buf - 17), std::string(sizeof buf - 17, kUntouched))
      << "written past the 17 digits for " << refdec::Plain17(x);
}

std::vector<double> DigitsValues() {
  const double denorm = std::numeric_limits<double>::denorm_min();
  // the ends of the range, short values (written with zeros to make 17
  // digits) and 2^53 + 1 (2^53 itself)
  std::vector<double> out = {DBL_MAX, -DBL_MAX,   DBL_MIN, std::nextafter(DBL_MIN, 0.0),
                             denorm,  3 * denorm, 1.0,     0.5,
                             -2.0,    1e16,       123.0,   9007199254740993.0};
  // every power of two, and the largest mantissa in each binade: from 1 to
  // 767 digits, up to 2^53 x 5^1074 (the most the route holds)
  for (int e = -1074; e <= 1023; e++) {
    out.push_back(std::ldexp(1.0, e));
    if (e >= -1022) out.push_back(std::nextafter(std::ldexp(1.0, e + 1), 0.0));
  }
  refdec::Doubles gen(0x5eed0041);
  for (int i = 0; i < 3000; i++) out.push_back(gen.AnyBits());
  return out;
}

TEST(DecimalDigitsExact, RoundsTheWholeExactValue) {
  for (double x : DigitsValues()) {
    std::string want;
    int want_exp = 0;
    Rounded17(x, &want, &want_exp);
    ExpectDigits(x, want, want_exp);
  }
}

TEST(DecimalDigitsExact, ZeroAndNonFinite) {
  ExpectDigits(0.0, std::string(17, '0'), 0);
  ExpectDigits(-0.0, std::string(17, '0'), 0);
  char buf[17];
  int exp10 = 0;
  for (double x : {INFINITY, -INFINITY, NAN}) EXPECT_EQ(DecimalDigitsExact(x, buf, &exp10), -1);
}

// ---- DecimalScaleExact ----

// The digits in a block of their own size, so that a read past them shows
// under ASan and memcheck.
double Scale(const Decimal &d) {
  std::vector<char> own(d.digits.begin(), d.digits.end());
  return DecimalScaleExact(own.data(), static_cast<int>(own.size()), d.k);
}

std::string Shown(const Decimal &d) {
  std::string head = d.digits.size() > 40 ? d.digits.substr(0, 40) + "..." : d.digits;
  return head + " (" + std::to_string(d.digits.size()) + " digits) x 10^" + std::to_string(d.k);
}

const size_t kMostDigits = 801;

// The same number with z more digits, D x 10^z x 10^(k - z), as far as
// the 801 digits allow.
Decimal WithZeros(const Decimal &d, int z) {
  size_t zeros = std::min(static_cast<size_t>(z), kMostDigits - d.digits.size());
  return {d.digits + std::string(zeros, '0'), d.k - static_cast<long>(zeros)};
}

// A number above d that no double lies between: a 1 after zeros, within the
// 801 digits.
Decimal JustAbove(const Decimal &d) {
  size_t zeros = kMostDigits - d.digits.size() - 1;
  return {d.digits + std::string(zeros, '0') + "1", d.k - static_cast<long>(zeros) - 1};
}

// A number below d: its last digit one less, then nines up to 801 digits.
Decimal JustBelow(const Decimal &d) {
  Decimal out = d;
  out.digits.back()--;  // the last digit is not 0
  size_t nines = kMostDigits - d.digits.size();
  out.digits += std::string(nines, '9');
  out.k -= static_cast<long>(nines);
  if (out.digits[0] == '0') out.digits.erase(0, 1);
  return out;
}

std::vector<double> Lows() {
  const double denorm = std::numeric_limits<double>::denorm_min();
  std::vector<double> out = {0.0,
                             denorm,
                             2 * denorm,
                             std::nextafter(DBL_MIN, 0.0),
                             DBL_MIN,
                             std::ldexp(1.0, -1021),
                             std::nextafter(std::ldexp(1.0, -1021), 0.0),
                             std::ldexp(1.0, -1020),
                             std::nextafter(1.0, 0.0),
                             1.0,
                             0.1,
                             9007199254740992.0,
                             std::ldexp(1.0, 100),
                             1e300,
                             std::nextafter(DBL_MAX, 0.0),
                             DBL_MAX};
  refdec::Doubles gen(0x5eed0042);
  for (int i = 0; i < 300; i++) out.push_back(std::fabs(gen.AnyBits()));
  return out;
}

// Halfway between lo and the double after it (2^1024 after DBL_MAX): the
// even one of the two; a hair above, the upper; a hair below, lo. The same
// numbers written with more trailing zeros (D x 10^z x 10^(k - z)) too.
TEST(DecimalScaleExact, RoundsHalfwayPointsAndTheirNeighbours) {
  for (double lo : Lows()) {
    uint64_t m = 0;
    int e = 0;
    Split(lo, &m, &e);
    const double hi = std::nextafter(lo, INFINITY);  // inf after DBL_MAX
    const double even = (Bits(lo) & 1) == 0 ? lo : hi;
    const Decimal half = TimesPowerOfTwo(2 * m + 1, e - 1);
    struct Case {
      Decimal d;
      double want;
    };
    std::vector<Case> cases = {{half, even}, {JustAbove(half), hi}, {JustBelow(half), lo}};
    for (int z : {1, 5, 31, 32, 33, 45}) cases.push_back({WithZeros(half, z), even});
    if (m != 0) cases.push_back({TimesPowerOfTwo(m, e), lo});  // lo itself
    for (const Case &c : cases)
      ASSERT_EQ(Bits(Scale(c.d)), Bits(c.want)) << Shown(c.d) << " next to " << refdec::Plain17(lo);
  }
}

// Below a power of two 2^p the double under it is half a unit of the binade
// above away, so the halfway point down lies a quarter unit below 2^p:
// numbers between the double under and that point go down. Down to 2^-1021,
// the last binade whose double under it has the smaller unit.
TEST(DecimalScaleExact, RoundsDownBelowAPowerOfTwo) {
  for (int p : {-1021, -1020, -1019, -1000, -1, 0, 1, 52, 53, 1000, 1023}) {
    const double power = std::ldexp(1.0, p), under = std::nextafter(power, 0.0);
    // In units of 2^(p - 56): under is 2^56 - 8, the halfway point 2^56 - 4.
    const uint64_t under_units = (uint64_t{1} << 56) - 8;
    for (uint64_t t = 1; t <= 7; t++) {
      const Decimal d = TimesPowerOfTwo(under_units + t, p - 56);
      const double want = t < 4 ? under : t == 4 ? ((Bits(under) & 1) == 0 ? under : power) : power;
      for (const Decimal &form : {d, WithZeros(d, 7), WithZeros(d, 40)})
        ASSERT_EQ(Bits(Scale(form)), Bits(want)) << Shown(form) << " below 2^" << p;
    }
  }
}

// Short digits, whose number fits one limb, at the ends of the range and
// in the middle; then exponents however far out: inf above the range, 0
// below it, also past an int's range (where a long is wider), which no cast
// may fold back into it. Those come first: a slip there gives a wrong
// answer at once, where the far exponents within an int's range would only
// make it slow.
TEST(DecimalScaleExact, TakesAnyExponent) {
  const double denorm = std::numeric_limits<double>::denorm_min();  // 4.9406564584124654e-324
  struct Case {
    const char *digits;
    long k;
    double want;
  };
  std::vector<Case> cases;
  if (std::numeric_limits<long>::max() > INT_MAX) {
    const long wrap = static_cast<long>(std::numeric_limits<unsigned>::max()) + 1;  // 2^32
    cases = {{"1", wrap - 400, INFINITY},  // an int of -400
             {"1", wrap + 5, INFINITY},    // an int of 5
             {"1", -wrap + 400, 0.0},      // an int of 400
             {"5", -wrap - 5, 0.0}};       // an int of -5
  }
  const Case within[] = {
      {"3", 0, 3.0},
      {"4294967295", 0, 4294967295.0},
      {"1", 13, 1e13},  // 5^13 still one limb
      {"625", -4, 0.0625},
      // 2^56, 2^59 and 2^62: 17, 18 and 19 digits, about where the first
      // guess stops reading them
      {"72057594037927936", 0, 0x1p56},
      {"576460752303423488", 0, 0x1p59},
      {"4611686018427387904", 0, 0x1p62},
      {"5", -324, denorm},       // 1.01 units of the least double
      {"25", -325, denorm},      // 0.506: just past the halfway point to 0
      {"247", -326, 0.0},        // 0.49994
      {"2", -324, 0.0},          // 0.40
      {"74", -325, denorm},      // 1.4978
      {"75", -325, 2 * denorm},  // 1.518
      {"1", -322, 20 * denorm},  // 20.24
      {"1", 309, INFINITY},
      {"18", 307, INFINITY},  // 1.8e308, from a first guess that overflows
      {"99999999999999999999", 290, INFINITY},
      {"1", -325, 0.0},
      {"24703282292062327", -340, 0.0},  // just under half the least double
      {"1", 99999999, INFINITY},
      {"1", 999999999, INFINITY},
      {"1", -99999999, 0.0},
      {"1", -999999999, 0.0},
  };
  cases.insert(cases.end(), std::begin(within), std::end(within));
  for (const Case &c : cases) {
    const Decimal d{c.digits, c.k};
    ASSERT_EQ(Bits(Scale(d)), Bits(c.want)) << Shown(d);
  }
}

}  // namespace
