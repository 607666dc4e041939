// The counting operator new and delete of tests/support/heap_count.h.
#include "heap_count.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <functional>
#include <unordered_map>
#endif

namespace quorne_test {

namespace {

// Plain counters: the programs that count run on one thread.
std::size_t g_in_use = 0;
std::size_t g_peak = 0;
std::size_t g_budget = static_cast<std::size_t>(-1);
std::size_t g_made = 0;
std::size_t g_fail_at = 0;

#ifdef _WIN32
// An allocator on malloc itself, for the table of blocks (which new would
// count, and call again while counting).
template <class T>
struct MallocAllocator {
  using value_type = T;
  MallocAllocator() = default;
  template <class U>
  MallocAllocator(const MallocAllocator<U> &) {}
  T *allocate(std::size_t n) {
    if (void *p = std::malloc(n * sizeof(T))) return static_cast<T *>(p);
    std::abort();  // the counter's own bookkeeping: no run to report it to
  }
  void deallocate(T *p, std::size_t) { std::free(p); }
  template <class U>
  bool operator==(const MallocAllocator<U> &) const {
    return true;
  }
  template <class U>
  bool operator!=(const MallocAllocator<U> &) const {
    return false;
  }
};

// Every block this program's new handed out, with its size. Never
// destroyed: blocks are freed after main returns.
using Blocks = std::unordered_map<void *, std::size_t, std::hash<void *>, std::equal_to<void *>,
                                  MallocAllocator<std::pair<void *const, std::size_t>>>;
Blocks &blocks() {
  static Blocks *b = new (std::malloc(sizeof(Blocks))) Blocks();
  return *b;
}

void note_made(void *p) {
  const std::size_t size = _msize(p);
  blocks().emplace(p, size);
  g_in_use += size;
}

void note_freed(void *p) {
  const auto b = blocks().find(p);
  if (b == blocks().end()) return;
  g_in_use -= b->second;
  blocks().erase(b);
}
#else
void note_made(void *p) { g_in_use += malloc_usable_size(p); }
void note_freed(void *p) { g_in_use -= malloc_usable_size(p); }
#endif

}  // namespace

namespace {

void *counted_alloc(std::size_t n, bool nothrow) {
  if (!nothrow && ++g_made == g_fail_at) throw std::bad_alloc();
  if (n > g_budget || g_in_use > g_budget - n) throw std::bad_alloc();
  void *p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  note_made(p);
  if (g_in_use > g_peak) g_peak = g_in_use;
  return p;
}

void *counted_alloc_nothrow(std::size_t n) noexcept {
  try {
    return counted_alloc(n, true);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

void counted_free(void *p) noexcept {
  if (!p) return;
  note_freed(p);
  std::free(p);
}

}  // namespace

std::size_t heap_in_use() { return g_in_use; }
std::size_t heap_peak() { return g_peak; }
void reset_heap_peak() { g_peak = g_in_use; }
void set_heap_budget(std::size_t bytes) { g_budget = bytes; }
std::size_t allocations_made() { return g_made; }
void fail_allocation(std::size_t number) { g_fail_at = number; }

}  // namespace quorne_test

// Every other form of new and delete in libstdc++ comes down to these. The
// nothrow ones would too, but are given here so that fail_allocation's
// numbers pass them by.
void *operator new(std::size_t n) { return quorne_test::counted_alloc(n, false); }
void *operator new[](std::size_t n) { return quorne_test::counted_alloc(n, false); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
  return quorne_test::counted_alloc_nothrow(n);
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept {
  return quorne_test::counted_alloc_nothrow(n);
}
void operator delete(void *p) noexcept { quorne_test::counted_free(p); }
void operator delete[](void *p) noexcept { quorne_test::counted_free(p); }
void operator delete(void *p, std::size_t) noexcept { quorne_test::counted_free(p); }
void operator delete[](void *p, std::size_t) noexcept { quorne_test::counted_free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { quorne_test::counted_free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { quorne_test::counted_free(p); }
