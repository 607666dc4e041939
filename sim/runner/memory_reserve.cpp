// The room kept back for memory run out: a block of malloc's, untouched,
// so that it holds address space rather than memory in use.
#include "sim/runner/memory_reserve.h"

#include <cstdlib>
#include <new>

namespace sim {
namespace {

constexpr size_t kReserveBytes = size_t{16} << 20;
void *g_reserve = nullptr;
bool g_short = false;

// new's handler: the room given back, and the allocation tried again;
// or, with no room left, memory run out.
void on_memory_refused() {
  if (!g_reserve) throw std::bad_alloc();
  std::free(g_reserve);
  g_reserve = nullptr;
  g_short = true;
}

}  // namespace

void keep_memory_reserve() {
  if (!g_reserve) g_reserve = std::malloc(kReserveBytes);
  g_short = !g_reserve;  // no room to keep: short already
  std::set_new_handler(on_memory_refused);
}

bool memory_ran_short() { return g_short; }

}  // namespace sim
