// The heap this process has in use, counted by its own operator new and
// delete: every allocation the simulated host and the benchmarks make in
// C++ (the part, the journal, the marks) passes through them.
#ifndef QUORNE_BENCH_HEAP_COUNT_H
#define QUORNE_BENCH_HEAP_COUNT_H

#include <cstddef>

namespace bench {

size_t heap_in_use();    // bytes now
size_t heap_peak();      // the most in use since the last reset_heap_peak()
void reset_heap_peak();  // the peak starts again from what is in use now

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
