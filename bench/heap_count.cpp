#include "bench/heap_count.h"

#include <malloc.h>
#include <sys/resource.h>

#include <climits>

namespace bench {

namespace {

// Before main: every allocation from the heap proper, and the heap never
// handed back, so that pages freed between repetitions stay warm.
const bool g_memory_kept = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  return true;
}();

}  // namespace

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
