// A small table keyed by the address of a string literal.
#ifndef QUORNE_SIM_UTIL_LITERAL_TABLE_H
#define QUORNE_SIM_UTIL_LITERAL_TABLE_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace sim {

// Values kept by the address of a string literal (an operation's name):
// open addressing over a fixed power-of-two array, found without a division
// or reading the text. When full it keeps no more, and find answers null.
template <class V, size_t N = 128>
class LiteralTable {
  static_assert((N & (N - 1)) == 0, "N must be a power of two");

 public:
  V *find(const char *key) {
    for (size_t k = 0, i = start(key); k < N; ++k, i = (i + 1) & (N - 1)) {
      if (keys_[i] == key) return &values_[i];
      if (!keys_[i]) return nullptr;
    }
    return nullptr;
  }
  void add(const char *key, V value) {
    for (size_t k = 0, i = start(key); k < N; ++k, i = (i + 1) & (N - 1))
      if (!keys_[i]) {
        keys_[i] = key;
        values_[i] = value;
        return;
      }
  }
  void clear() { keys_.fill(nullptr); }

 private:
  static size_t start(const char *key) {
    // Fibonacci hashing: the address's high product bits pick the slot.
    return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >>
                               (64 - kBits)) &
           (N - 1);
  }
  static constexpr unsigned kBits = [] {
    unsigned b = 0;
    while ((size_t{1} << b) < N) ++b;
    return b;
  }();
  std::array<const char *, N> keys_{};
  std::array<V, N> values_{};
};

}  // namespace sim

#endif
