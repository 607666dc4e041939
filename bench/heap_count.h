// What a benchmark reads of its memory: the heap in use, counted by
// tests/support/heap_count.cpp's operator new and delete (every allocation
// the simulated host and the benchmarks make in C++, the part, the
// journal, the marks, passes through them), and the process's own figures.
#ifndef QUORNE_BENCH_HEAP_COUNT_H
#define QUORNE_BENCH_HEAP_COUNT_H

#include <cstddef>

#include "tests/support/heap_count.h"

namespace bench {

using quorne_test::heap_in_use;      // bytes now
using quorne_test::heap_peak;        // the most in use since the last reset_heap_peak()
using quorne_test::reset_heap_peak;  // the peak starts again from what is in use now

// The process's peak resident set so far, in bytes (getrusage ru_maxrss).
size_t max_rss();

// Page faults the process has taken so far (getrusage ru_minflt + ru_majflt).
long page_faults();

// From the start of every benchmark program: memory freed stays mapped in
// the heap (no chunk of its own from mmap, no trimming of the heap's top),
// so a world rebuilt between repetitions reuses pages already touched and
// the timed part takes no page faults for what the harness freed.

}  // namespace bench

#endif
