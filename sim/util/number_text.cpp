// Exact fixed-point printing: |x| = m * 2^e with m an integer, so
// |x| * 10^places = m * 10^places * 2^e is an integer shifted by e bits; the
// shift's cut-off bits decide the rounding. A small big integer carries it.
#include "sim/util/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sim {
namespace {

using Limbs = std::vector<uint32_t>;  // little-endian, base 2^32

void mul_small(Limbs &n, uint32_t k) {
  uint64_t carry = 0;
  for (auto &limb : n) {
    const uint64_t v = static_cast<uint64_t>(limb) * k + carry;
    limb = static_cast<uint32_t>(v);
    carry = v >> 32;
  }
  if (carry) n.push_back(static_cast<uint32_t>(carry));
}

void add_small(Limbs &n, uint32_t k) {
  uint64_t carry = k;
  for (size_t i = 0; carry && i < n.size(); ++i) {
    const uint64_t v = static_cast<uint64_t>(n[i]) + carry;
    n[i] = static_cast<uint32_t>(v);
    carry = v >> 32;
  }
  if (carry) n.push_back(static_cast<uint32_t>(carry));
}

bool bit(const Limbs &n, size_t i) {
  const size_t w = i / 32;
  return w < n.size() && ((n[w] >> (i % 32)) & 1u);
}

bool any_bit_below(const Limbs &n, size_t i) {  // any of bits 0..i-1 set
  for (size_t w = 0; w < n.size() && w * 32 < i; ++w) {
    const size_t top = std::min<size_t>(32, i - w * 32);
    const uint32_t mask = top == 32 ? 0xFFFFFFFFu : ((1u << top) - 1u);
    if (n[w] & mask) return true;
  }
  return false;
}

void shift_left(Limbs &n, size_t s) {
  const size_t words = s / 32, bits = s % 32;
  Limbs out(n.size() + words + 1, 0);
  for (size_t i = 0; i < n.size(); ++i) {
    const uint64_t v = static_cast<uint64_t>(n[i]) << bits;
    out[i + words] |= static_cast<uint32_t>(v);
    out[i + words + 1] |= static_cast<uint32_t>(v >> 32);
  }
  n = std::move(out);
}

Limbs shift_right(const Limbs &n, size_t s) {
  const size_t words = s / 32, bits = s % 32;
  Limbs out;
  for (size_t i = words; i < n.size(); ++i) {
    uint64_t v = n[i] >> bits;
    if (bits && i + 1 < n.size()) v |= static_cast<uint64_t>(n[i + 1]) << (32 - bits);
    out.push_back(static_cast<uint32_t>(v));
  }
  return out;
}

bool is_zero(const Limbs &n) {
  return std::all_of(n.begin(), n.end(), [](uint32_t l) { return l == 0; });
}

std::string decimal_digits(Limbs n) {
  std::string out;
  while (!is_zero(n)) {
    uint64_t rem = 0;
    for (size_t i = n.size(); i-- > 0;) {
      const uint64_t v = (rem << 32) | n[i];
      n[i] = static_cast<uint32_t>(v / 1000000000u);
      rem = v % 1000000000u;
    }
    for (int k = 0; k < 9; ++k) {
      out.push_back(static_cast<char>('0' + rem % 10));
      rem /= 10;
    }
  }
  while (out.size() > 1 && out.back() == '0') out.pop_back();
  if (out.empty()) out = "0";
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

std::string number_text(double x, int places) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  places = std::clamp(places, 0, 20);
  const bool negative = std::signbit(x);
  int exp2 = 0;
  const double frac = std::frexp(std::fabs(x), &exp2);            // |x| = frac * 2^exp2
  const auto mant = static_cast<uint64_t>(std::ldexp(frac, 53));  // exact
  exp2 -= 53;

  Limbs n{static_cast<uint32_t>(mant), static_cast<uint32_t>(mant >> 32)};
  for (int i = 0; i < places; ++i) mul_small(n, 10);
  Limbs q;
  if (exp2 >= 0) {
    shift_left(n, static_cast<size_t>(exp2));
    q = n;
  } else {
    const auto k = static_cast<size_t>(-exp2);
    q = shift_right(n, k);
    const bool half_bit = bit(n, k - 1);
    const bool below = any_bit_below(n, k - 1);
    if (half_bit && (below || (!q.empty() && (q[0] & 1u)))) add_small(q, 1);
  }

  std::string digits = decimal_digits(q);
  if (digits == "0") return "0";
  if (digits.size() <= static_cast<size_t>(places))
    digits.insert(0, static_cast<size_t>(places) + 1 - digits.size(), '0');
  std::string text = digits.substr(0, digits.size() - static_cast<size_t>(places));
  std::string decimals = digits.substr(digits.size() - static_cast<size_t>(places));
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  if (!decimals.empty()) text += "." + decimals;
  return negative ? "-" + text : text;
}

}  // namespace sim
