// The heap this process has in use, counted by its own operator new and
// delete (tests/support/heap_count.cpp, linked into the program as an
// object): every allocation the scenario reader, the simulated host and a
// benchmark make in C++ passes through them. A test can also make them
// fail: past a budget, or at one allocation picked by its number.
//
// On Windows the C++ runtime and the simulated host are DLLs with their
// own new, which a replacement here does not reach: only the blocks this
// program's new made are counted, and a block freed here that is not
// among them is not counted off.
#ifndef QUORNE_TESTS_SUPPORT_HEAP_COUNT_H
#define QUORNE_TESTS_SUPPORT_HEAP_COUNT_H

#include <cstddef>

namespace quorne_test {

std::size_t heap_in_use();  // bytes now
std::size_t heap_peak();    // the most in use since the last reset_heap_peak()
void reset_heap_peak();     // the peak starts again from what is in use now

// Bytes in use past which new throws std::bad_alloc; static_cast<size_t>(-1)
// (the start): no budget.
void set_heap_budget(std::size_t bytes);
// Allocations asked for so far, the nothrow ones not counted (a nothrow new,
// such as std::stable_sort's buffer, does without what it is refused).
std::size_t allocations_made();
// Nonzero: the allocation of that number alone throws std::bad_alloc.
void fail_allocation(std::size_t number);

}  // namespace quorne_test

#endif
