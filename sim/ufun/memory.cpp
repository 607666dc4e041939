// Arrays the host hands out: each one counted from allocation until UF_free
// releases it; whatever is still counted is a leak.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "host/uf.h"
#include "sim/gate.h"
#include "sim/host_api.h"

namespace sim {

void *allocate(size_t count, size_t size, const char *op) {
  void *p = std::calloc(count ? count : 1, size);
  if (!p) throw std::bad_alloc();
  world().allocations[p] = Allocation{op, count};
  return p;
}

std::vector<Allocation> leaks() {
  std::vector<Allocation> out;
  for (const auto &a : world().allocations) out.push_back(a.second);
  return out;
}

}  // namespace sim

using namespace sim;

extern "C" SIM_HOST void UF_free(void *data) {
  // Traced as the address's place among the live arrays, not the address
  // itself, so that traces compare equal from run to run.
  auto arg = [&] {
    return trace_values(data == nullptr                   ? null_value()
                        : world().allocations.count(data) ? word_value("host array")
                                                          : word_value("unknown pointer"));
  };
  guarded("UF_free", arg, [&]() -> int {
    if (data == nullptr) return 0;  // releasing nothing is harmless
    auto it = world().allocations.find(data);
    if (it == world().allocations.end())
      return misuse("UF_free of memory the host did not hand out or has already released",
                    kBadFree);
    std::free(data);
    world().allocations.erase(it);
    return 0;
  });
}
