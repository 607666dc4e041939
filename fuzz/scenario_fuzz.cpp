// libFuzzer target: the scenario reader on any bytes. A scenario is either
// read and applied to a fresh world, or refused with a ScenarioError; any
// other exception from reading, a crash, a leak or undefined behaviour is
// a fault. (Applying may also throw a plain std::exception, which the
// runner turns into a scenario error of the part.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "sim/host_api.h"
#include "sim/scenario/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string_view text(reinterpret_cast<const char *>(data), size);
  sim::scenario::Scenario s;
  try {
    s = sim::scenario::parse(text);
  } catch (const sim::scenario::ScenarioError &e) {
    if (e.what()[0] == '\0') {
      std::fprintf(stderr, "a scenario error without a message\n");
      std::abort();
    }
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "reading threw something else than a scenario error: %s\n", e.what());
    std::abort();
  }
  sim::reset_world();
  try {
    sim::scenario::apply(s, sim::world());
  } catch (const std::exception &) {
    return 0;
  }
  // A scenario that was read builds a part whose objects are all alive.
  for (const sim::Object &o : sim::world().objects)
    if (!o.alive) {
      std::fprintf(stderr, "a loaded object is not alive\n");
      std::abort();
    }
  return 0;
}
