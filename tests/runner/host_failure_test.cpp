// The host's own failures are the host's: an exception inside a simulated
// host operation (out of memory, or any other) makes the run the runner's
// failure naming that operation, never misuse by the module, and closes
// that call's trace entry alone. Made in-process on the library itself,
// the exception thrown at each of the six-hole run's checked calls in turn.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_scenario.h"
#include "sim/gate.h"
#include "sim/host_api.h"
#include "sim/runner/run.h"

namespace {

std::string six_holes() { return quorne_test::source_dir() + "/examples/six_holes.json"; }

// Calls of the trace the host failed, as "op" each.
std::vector<std::string> failed_entries() {
  std::vector<std::string> out;
  for (const sim::TraceEntry &e : sim::world().trace)
    if (e.result == sim::kInternal) out.push_back(e.op);
  return out;
}

// Misuse events: not the script answers a run cut short leaves unfitting.
int misuse_events() {
  int n = 0;
  for (const sim::Event &e : sim::world().events) n += e.what == sim::Event::What::Misuse;
  return n;
}

TEST(HostFailure, AnExceptionInAnyCallIsTheRunnersFailureNamingTheCall) {
  std::vector<std::string> ops;  // the operation of each checked call, in order
  const sim::RunInfo clean = sim::run_scenario(
      six_holes(), quorne_test::library_module_path(),
      [&](sim::World &w) { w.on_status_call = [&](int) { ops.push_back(sim::current_op()); }; });
  ASSERT_EQ(clean.exit_code, sim::kExitOk) << clean.error;
  ASSERT_GT(ops.size(), 100u);
  // QUORNE_SWEEP_STRIDE=n fails every n-th call only, as the fault sweep
  // does under memcheck.
  size_t stride = 1;
  if (const char *s = std::getenv("QUORNE_SWEEP_STRIDE")) stride = std::max(1, std::atoi(s));
  for (size_t k = 1; k <= ops.size(); k += stride) {
    const sim::RunInfo r =
        sim::run_scenario(six_holes(), quorne_test::library_module_path(), [&](sim::World &w) {
          w.on_status_call = [k](int n) {
            if (static_cast<size_t>(n) == k) throw std::bad_alloc();
          };
        });
    const std::string &op = ops[k - 1];
    EXPECT_EQ(r.exit_code, sim::kExitInternal) << "call " << k << " (" << op << ")";
    EXPECT_EQ(r.error, "the host ran out of memory in " + op) << "call " << k;
    EXPECT_EQ(misuse_events(), 0) << "call " << k << ": no misuse of the module's";
    // Its own entry closed with the host's failure, and no other: a dialog
    // whose callback made the call still ends with its own answer.
    EXPECT_EQ(failed_entries(), std::vector<std::string>{op}) << "call " << k;
    EXPECT_TRUE(sim::world().open_calls.empty()) << "call " << k;
    if (HasFailure()) break;  // one call's story is enough
  }
}

TEST(HostFailure, AnyOtherExceptionIsNamedWithWhatItSaid) {
  const sim::RunInfo r =
      sim::run_scenario(six_holes(), quorne_test::library_module_path(), [&](sim::World &w) {
        w.on_status_call = [](int n) {
          if (n == 3) throw std::runtime_error("the journal is damaged");
        };
      });
  EXPECT_EQ(r.exit_code, sim::kExitInternal);
  EXPECT_EQ(r.error.rfind("the host failed in UF_", 0), 0u) << r.error;
  EXPECT_NE(r.error.find(": the journal is damaged"), std::string::npos) << r.error;
}

// The operation is named even when making its arguments fails, and
// the call that encloses it keeps its entry open.
TEST(HostFailure, AFailureWhileTheArgumentsAreMadeNamesTheCallAndClosesItAlone) {
  sim::reset_world();
  sim::begin_call("UF_UI_select_with_class_dialog");  // an enclosing call under way
  const int status = sim::guarded(
      "UF_OBJ_set_color", []() -> sim::TraceValues { throw std::bad_alloc(); }, [] { return 0; });
  EXPECT_EQ(status, sim::kInternal);
  EXPECT_STREQ(sim::world().failed_op.data(), "UF_OBJ_set_color");
  EXPECT_EQ(sim::world().failure, "out of memory");
  EXPECT_EQ(sim::current_op(), "UF_UI_select_with_class_dialog");
  ASSERT_EQ(sim::world().open_calls.size(), 1u);
  sim::leave(2);
  ASSERT_EQ(sim::world().trace.size(), 2u);
  EXPECT_EQ(sim::world().trace[0].result, 2) << "the enclosing call's own result";
  EXPECT_EQ(sim::world().trace[1].op, "UF_OBJ_set_color");
  EXPECT_EQ(sim::world().trace[1].result, sim::kInternal);
  sim::reset_world();
}

}  // namespace
