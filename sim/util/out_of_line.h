// A value held behind a pointer, so that the records that leave it unset
// do not carry its bytes, and copied and compared as the value it holds.
#ifndef QUORNE_SIM_UTIL_OUT_OF_LINE_H
#define QUORNE_SIM_UTIL_OUT_OF_LINE_H

#include <memory>

namespace sim {

// One kind's own fields in an object, held out of line so that objects of
// the other kinds do not carry them (an arc would carry some 400 bytes of
// face, view, line and note). It is a value all the same: it reads as a
// default T until one is set, and copies and compares as the T it holds.
// Read through -> and * (or as const T &); writing through a mutable ->
// or * makes its T first.
template <class T>
class OutOfLine {
 public:
  OutOfLine() = default;
  OutOfLine(const T &v) : p_(std::make_unique<T>(v)) {}
  OutOfLine(const OutOfLine &o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  OutOfLine(OutOfLine &&) noexcept = default;
  OutOfLine &operator=(const OutOfLine &o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
    return *this;
  }
  OutOfLine &operator=(OutOfLine &&) noexcept = default;
  OutOfLine &operator=(const T &v) {
    edit() = v;
    return *this;
  }

  const T &get() const { return p_ ? *p_ : unset(); }
  operator const T &() const { return get(); }
  const T &operator*() const { return get(); }
  const T *operator->() const { return &get(); }
  T &operator*() { return edit(); }
  T *operator->() { return &edit(); }
  friend bool operator==(const OutOfLine &a, const OutOfLine &b) { return a.get() == b.get(); }
  friend bool operator!=(const OutOfLine &a, const OutOfLine &b) { return !(a == b); }

 private:
  T &edit() {
    if (!p_) p_ = std::make_unique<T>();
    return *p_;
  }
  static const T &unset() {
    static const T none{};
    return none;
  }
  std::unique_ptr<T> p_;  // null: a default T
};

}  // namespace sim

#endif
