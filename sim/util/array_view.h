// A view of a fixed-size array owned elsewhere, read as the array.
#ifndef QUORNE_SIM_UTIL_ARRAY_VIEW_H
#define QUORNE_SIM_UTIL_ARRAY_VIEW_H

#include <array>
#include <cstddef>

namespace sim {

// Read-only view of a std::array held elsewhere: reads as the array itself
// (v[k], v.size(), v.data(), a range for). It holds only the address.
template <class T, size_t N>
class ArrayView {
 public:
  explicit ArrayView(const std::array<T, N> &a) : a_(&a) {}
  const T &operator[](size_t k) const { return (*a_)[k]; }
  static constexpr size_t size() { return N; }
  const T *data() const { return a_->data(); }
  const T *begin() const { return a_->data(); }
  const T *end() const { return a_->data() + N; }
  operator const std::array<T, N> &() const { return *a_; }

 private:
  const std::array<T, N> *a_;
};

}  // namespace sim

#endif
