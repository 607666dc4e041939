// Reference decimal arithmetic for the model tests, built on this
// platform's C library (glibc prints the exact value of a double correctly
// rounded) and on plain string arithmetic, independent of the library's
// big-integer code.
#ifndef QUORNE_TESTS_MODEL_REFERENCE_DECIMAL_H
#define QUORNE_TESTS_MODEL_REFERENCE_DECIMAL_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace refdec {

// |x| rounded to 17 significant digits by glibc's "%.16e" (ties to even
// on the exact value): the 17 digits and the power of ten of the first.
inline void Glibc17(double x, std::string *digits, int *exp10) {
  char text[64];
  std::snprintf(text, sizeof text, "%.16e", std::fabs(x));
  digits->assign(1, text[0]);
  digits->append(text + 2, 16);
  *exp10 = std::atoi(std::strchr(text, 'e') + 1);
}

// Plain decimal text (no exponent) of sign, digits and the power of ten of
// the first digit, every given digit kept: ("17", 2) gives "170",
// ("17", -2) gives "0.017".
inline std::string Plain(bool negative, const std::string &digits, int exp10) {
  std::string out = negative ? "-" : "";
  int count = static_cast<int>(digits.size());
  if (exp10 < 0) {
    out += "0." + std::string(static_cast<size_t>(-exp10 - 1), '0') + digits;
  } else if (exp10 + 1 >= count) {
    out += digits + std::string(static_cast<size_t>(exp10 + 1 - count), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(exp10 + 1)) + "." +
           digits.substr(static_cast<size_t>(exp10 + 1));
  }
  return out;
}

// x's own 17-digit text in plain notation, sign kept.
inline std::string Plain17(double x) {
  std::string digits;
  int exp10 = 0;
  Glibc17(x, &digits, &exp10);
  return Plain(std::signbit(x), digits, exp10);
}

// The plain decimal text cut after `places` decimals, the last kept digit
// going up when the first cut digit is 5 or more (halfway away from zero).
// Places 0 gives no decimal point; the sign stays even on all zeros.
inline std::string RoundHalfAway(const std::string &text, int places) {
  bool negative = !text.empty() && text[0] == '-';
  std::string body = negative ? text.substr(1) : text;
  size_t point = body.find('.');
  std::string whole = point == std::string::npos ? body : body.substr(0, point);
  std::string frac = point == std::string::npos ? "" : body.substr(point + 1);
  frac.resize(static_cast<size_t>(places) + 1, '0');
  bool up = frac[static_cast<size_t>(places)] >= '5';
  std::string kept = "0" + whole + frac.substr(0, static_cast<size_t>(places));
  if (up) {
    size_t k = kept.size();
    while (kept[--k] == '9') kept[k] = '0';
    kept[k]++;
  }
  std::string ints = kept.substr(0, kept.size() - static_cast<size_t>(places));
  size_t first = ints.find_first_not_of('0');
  ints = first == std::string::npos ? "0" : ints.substr(first);
  std::string out = (negative ? "-" : "") + ints;
  if (places > 0) out += "." + kept.substr(kept.size() - static_cast<size_t>(places));
  return out;
}

inline uint64_t Bits(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

inline double FromBits(uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Finite doubles of three kinds: any bit pattern (every binade, subnormals
// included), log-uniform magnitudes in [10^lo, 10^hi), and short decimals
// n / 10^k, where halfway cases live.
class Doubles {
 public:
  explicit Doubles(uint64_t seed) : rng_(seed) {}

  double AnyBits() {
    for (;;) {
      double x = FromBits(rng_());
      if (std::isfinite(x)) return x;
    }
  }

  double LogUniform(double lo, double hi) {
    std::uniform_real_distribution<double> e(lo, hi);
    double x = std::pow(10.0, e(rng_));
    return (rng_() & 1) ? -x : x;
  }

  // n / 10^k with n of up to `digits` digits and k in 0..max_k.
  double ShortDecimal(int digits, int max_k) {
    std::string text = (rng_() & 1) ? "-" : "";
    int count = 1 + static_cast<int>(rng_() % static_cast<uint64_t>(digits));
    std::string number;
    for (int i = 0; i < count; i++) number += static_cast<char>('0' + rng_() % 10);
    int k = static_cast<int>(rng_() % static_cast<uint64_t>(max_k + 1));
    if (k >= count) number = std::string(static_cast<size_t>(k - count + 1), '0') + number;
    number.insert(number.size() - static_cast<size_t>(k), ".");
    return std::strtod((text + number).c_str(), nullptr);
  }

  double Any() {
    switch (rng_() % 3) {
      case 0:
        return AnyBits();
      case 1:
        return LogUniform(-30.0, 30.0);
      default:
        return ShortDecimal(17, 20);
    }
  }

  uint64_t Next() { return rng_(); }
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }

 private:
  std::mt19937_64 rng_;
};

}  // namespace refdec

#endif
