// Exact fixed-point printing: |x| = m * 2^e with m an integer, so
// |x| * 10^places = m * 10^places * 2^e is an integer shifted by e bits; the
// shift's cut-off bits decide the rounding. A small big integer carries it.
#include "sim/util/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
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

// The decimal digits of |x| x 10^places, rounded, written with the point
// put back, trailing zeros dropped and no sign on a zero.
std::string with_point(bool negative, std::string digits, int places) {
  if (digits == "0") return "0";
  const auto p = static_cast<size_t>(places);
  if (digits.size() <= p) digits.insert(0, p + 1 - digits.size(), '0');
  std::string text = digits.substr(0, digits.size() - p);
  std::string decimals = digits.substr(digits.size() - p);
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  if (!decimals.empty()) text += "." + decimals;
  return negative ? "-" + text : text;
}

// The same rounding of mant x 2^exp2 x 10^places in 64-bit words, for the
// magnitudes a part holds (no heap, no big integer): the product, below
// 2^73, in two words, shifted right with ties to even. Nothing when the
// value lies outside what two words and the shift hold.
std::optional<uint64_t> scaled_fast(uint64_t mant, int exp2, int places) {
  if (places > 9 || exp2 >= 0 || exp2 < -127) return std::nullopt;
  uint32_t ten = 1;
  for (int i = 0; i < places; ++i) ten *= 10;
  // mant x ten in (hi, lo): mant's two halves times a 32-bit factor.
  const uint64_t low = (mant & 0xFFFFFFFFu) * ten, high = (mant >> 32) * ten;
  const uint64_t lo = low + (high << 32);
  const uint64_t hi = (high >> 32) + (lo < low ? 1 : 0);
  const auto k = static_cast<unsigned>(-exp2);
  uint64_t q, rest_top, rest_below;  // the quotient, the half bit, any bit under it
  if (k < 64) {
    if (k && (hi >> k) != 0) return std::nullopt;  // the quotient needs more than a word
    q = k ? (lo >> k) | (hi << (64 - k)) : lo;
    rest_top = k ? (lo >> (k - 1)) & 1u : 0;
    rest_below = k > 1 ? lo & ((uint64_t{1} << (k - 1)) - 1) : 0;
  } else {
    const unsigned s = k - 64;  // 0..63
    q = hi >> s;
    const uint64_t half = s ? (hi >> (s - 1)) & 1u : lo >> 63;
    rest_top = half;
    rest_below = s ? (hi & ((uint64_t{1} << (s - 1)) - 1)) | lo : lo & ((uint64_t{1} << 63) - 1);
  }
  if (rest_top && (rest_below || (q & 1u))) {
    if (q == UINT64_MAX) return std::nullopt;  // the carry leaves the word
    ++q;
  }
  return q;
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

  std::optional<uint64_t> fast = scaled_fast(mant, exp2, places);
  if (fast) return with_point(negative, std::to_string(*fast), places);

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

  return with_point(negative, decimal_digits(q), places);
}

}  // namespace sim
