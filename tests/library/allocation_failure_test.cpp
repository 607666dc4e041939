// The library's one allocation of its own, the element step's flags of the
// holes still waiting for their rows, failing: the step ends the command
// having drawn nothing of the batch and released the host's array of picks.
// The program is linked with --wrap=malloc; only the library's objects and
// this file call the wrapper, the simulated host allocates unwrapped.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host/uf.h"
#include "select/view_step.h"
#include "sim/host_api.h"
#include "sim/world.h"
#include "table/element_step.h"

extern "C" void *__real_malloc(size_t size);

namespace {

bool fail_next_malloc = false;
std::vector<size_t> failed_sizes;  // the sizes refused, in order

}  // namespace

extern "C" void *__wrap_malloc(size_t size) {
  if (fail_next_malloc) {
    fail_next_malloc = false;
    failed_sizes.push_back(size);
    return nullptr;
  }
  return __real_malloc(size);
}

namespace {

class AllocationFailureTest : public ::testing::Test {
 protected:
  // The record as the steps before the element step leave it, in WCS mode,
  // the header pending, and three full circles to pick.
  void SetUp() override {
    sim::reset_world();
    failed_sizes.clear();
    ASSERT_EQ(UF_initialize(), 0);
    std::memset(&u_dat_, 0, sizeof u_dat_);
    InitTableRecord(&u_dat_);
    Answer(sim::Answer::Dialog::Single, {});
    ASSERT_EQ(ViewStep(&u_dat_), 3);
    const double corner[3] = {0, 100, 0};
    for (int k = 0; k < 3; ++k) {
      u_dat_.vie[k] = 0;
      u_dat_.tab[k] = corner[k];
    }
    u_dat_.hed = true;
    for (int k = 0; k < 3; ++k)
      sim::add_arc("H" + std::to_string(k), sim::identity(), {10.0 * (k + 1), 10, 0}, 2 + k);
  }

  void TearDown() override {
    UF_terminate();
    EXPECT_EQ(sim::world().misuses, 0) << "the library misused the host";
    EXPECT_TRUE(sim::leaks().empty()) << "host arrays left unreleased";
  }

  static void Answer(sim::Answer::Dialog dialog, const std::vector<std::string> &picks) {
    sim::Answer a;
    a.dialog = dialog;
    a.picks = picks;
    sim::world().script.push_back(a);
  }

  u_dat_t u_dat_;
};

struct FailureCase {
  const char *name;
  std::vector<std::string> committed;  // picks of a batch committed first, if any
  std::vector<std::string> failing;    // picks of the batch whose allocation fails
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class ElementStepAllocation : public AllocationFailureTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ElementStepAllocation, FailingEndsTheCommandDrawingNothingOfTheBatch) {
  const FailureCase &c = GetParam();
  if (!c.committed.empty()) {
    Answer(sim::Answer::Dialog::Class, c.committed);
    ASSERT_NE(ElementStep(&u_dat_), 3);
  }
  size_t objects = sim::made_objects().size();
  size_t marks = sim::visible_marks().size();
  bool header_pending = u_dat_.hed;

  Answer(sim::Answer::Dialog::Class, c.failing);
  fail_next_malloc = true;
  EXPECT_EQ(ElementStep(&u_dat_), 3);
  EXPECT_EQ(failed_sizes, std::vector<size_t>{c.failing.size()})
      << "one allocation refused: the flags, one per pick";
  EXPECT_EQ(sim::made_objects().size(), objects) << "nothing of the batch drawn";
  EXPECT_EQ(sim::visible_marks().size(), marks) << "no mark set";
  EXPECT_EQ(u_dat_.hed, header_pending) << "the header is still to be drawn";
  EXPECT_TRUE(sim::leaks().empty()) << "the host's array of picks released";
}

INSTANTIATE_TEST_SUITE_P(
    Batches, ElementStepAllocation,
    ::testing::Values(FailureCase{"FirstBatchHeaderPending", {}, {"H0", "H1", "H2"}},
                      FailureCase{"SecondBatch", {"H0"}, {"H1", "H2"}},
                      FailureCase{"NullTagsOnly", {}, {"#null"}}),
    [](const ::testing::TestParamInfo<FailureCase> &i) { return std::string(i.param.name); });

}  // namespace
