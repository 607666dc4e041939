// A list that grows in fixed blocks, never moving what it holds.
#ifndef QUORNE_SIM_UTIL_BLOCK_LIST_H
#define QUORNE_SIM_UTIL_BLOCK_LIST_H

#include <cstddef>
#include <iterator>
#include <vector>

namespace sim {

// Items by index, in blocks of a fixed size: the list grows without moving
// an item (no copy of the whole as it grows, and a reference to an item
// stays good), and it reads as a vector: size(), [i], back(), a range for,
// and a std::vector copy by conversion.
template <class T>
class BlockList {
 public:
  static constexpr size_t kBlock = 512;

  template <class List, class Item>
  class Iter {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Item *;
    using reference = Item &;
    Iter(List *list, size_t i) : list_(list), i_(i) {}
    Item &operator*() const { return (*list_)[i_]; }
    Item *operator->() const { return &(*list_)[i_]; }
    Iter &operator++() {
      ++i_;
      return *this;
    }
    Iter operator++(int) {
      Iter was = *this;
      ++i_;
      return was;
    }
    bool operator==(const Iter &o) const { return i_ == o.i_ && list_ == o.list_; }
    bool operator!=(const Iter &o) const { return !(*this == o); }

   private:
    List *list_;
    size_t i_;
  };
  using iterator = Iter<BlockList, T>;
  using const_iterator = Iter<const BlockList, const T>;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T &operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  const T &operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  T &back() { return (*this)[size_ - 1]; }
  const T &back() const { return (*this)[size_ - 1]; }
  T &push_back(T o) {
    if (blocks_.empty() || blocks_.back().size() == kBlock) blocks_.emplace_back();
    std::vector<T> &last = blocks_.back();
    if (last.capacity() < kBlock) last.reserve(kBlock);  // never grown past it
    last.push_back(std::move(o));
    ++size_;
    return last.back();
  }
  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, size_); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size_); }
  operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

 private:
  std::vector<std::vector<T>> blocks_;  // each of at most kBlock
  size_t size_ = 0;
};

}  // namespace sim

#endif
