#include "bench/heap_count.h"

#include <malloc.h>
#include <sys/resource.h>

#include <climits>
#include <cstdlib>
#include <new>

namespace bench {

namespace {

// Before main: every allocation from the heap proper, and the heap never
// handed back, so that pages freed between repetitions stay warm.
const bool g_memory_kept = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  return true;
}();

// Plain counters: the benchmarks run on one thread.
size_t g_in_use = 0;
size_t g_peak = 0;

void *counted_alloc(size_t n) {
  void *p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  g_in_use += malloc_usable_size(p);
  if (g_in_use > g_peak) g_peak = g_in_use;
  return p;
}

void counted_free(void *p) {
  if (!p) return;
  g_in_use -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

size_t heap_in_use() { return g_in_use; }
size_t heap_peak() { return g_peak; }
void reset_heap_peak() { g_peak = g_in_use; }

long page_faults() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

size_t max_rss() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<size_t>(u.ru_maxrss) * 1024;  // Linux counts kilobytes
}

}  // namespace bench

// Every other form of new and delete in libstdc++ comes down to these.
void *operator new(size_t n) { return bench::counted_alloc(n); }
void *operator new[](size_t n) { return bench::counted_alloc(n); }
void operator delete(void *p) noexcept { bench::counted_free(p); }
void operator delete[](void *p) noexcept { bench::counted_free(p); }
void operator delete(void *p, size_t) noexcept { bench::counted_free(p); }
void operator delete[](void *p, size_t) noexcept { bench::counted_free(p); }
