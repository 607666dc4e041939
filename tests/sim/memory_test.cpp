// Host-allocated arrays: counted while handed out, released by UF_free;
// what is not released is reported, and a bad UF_free is misuse.
#include "host_fixture.h"

namespace {

int InitAcceptingAll(UF_UI_selection_p_t, void *) { return UF_UI_SEL_SUCCESS; }

// Queues one answer that picks A and B, then runs the class dialog, which uses up that answer and
// hands back a host-allocated array. Objects of both names must exist first. The array belongs to
// the caller, who releases it with UF_free.
tag_t *pick_array(int *count) {
  sim::Answer a;
  a.dialog = sim::Answer::Dialog::Class;
  a.picks = {"A", "B"};
  sim::world().script.push_back(a);
  int response;
  tag_t *objs = nullptr;
  EXPECT_EQ(UF_UI_select_with_class_dialog("c", "t", 1, InitAcceptingAll, nullptr, &response, count,
                                           &objs),
            0);
  return objs;
}

}  // namespace

class Memory : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    sim::add_arc("A", sim::identity(), {0, 0, 0}, 1);
    sim::add_arc("B", sim::identity(), {5, 0, 0}, 1);
  }
};

TEST_F(Memory, UnreleasedArraysAreReportedUntilFreed) {
  int n1 = 0, n2 = 0;
  tag_t *first = pick_array(&n1);
  tag_t *second = pick_array(&n2);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(n1, 2);
  auto leaks = sim::leaks();
  ASSERT_EQ(leaks.size(), 2u);
  EXPECT_EQ(leaks[0].op, "UF_UI_select_with_class_dialog");
  EXPECT_EQ(leaks[0].count, 2u);
  UF_free(first);
  // The second array stays counted, so freeing one drops the report from two entries to one.
  EXPECT_EQ(sim::leaks().size(), 1u);
  UF_free(second);
  EXPECT_TRUE(sim::leaks().empty());
  EXPECT_EQ(w().misuses, 0);
}

TEST_F(Memory, FreeingTwiceOrForeignMemoryIsMisuse) {
  int n = 0;
  tag_t *objs = pick_array(&n);
  UF_free(objs);
  // The first call already took the array off the host's count, so this one matches nothing handed
  // out.
  UF_free(objs);
  EXPECT_EQ(w().misuses, 1);
  int on_stack[2];
  // An address the host did not allocate is refused the same way, which raises the count to 2.
  UF_free(on_stack);
  EXPECT_EQ(w().misuses, 2);
  auto misuse = events(sim::Event::What::Misuse);
  ASSERT_EQ(misuse.size(), 2u);
  EXPECT_EQ(misuse[1].op, "UF_free");
  EXPECT_EQ(w().trace.back().result, sim::kBadFree);
  UF_free(nullptr);
  EXPECT_EQ(w().misuses, 2) << "releasing nothing is harmless";
}

TEST_F(Memory, ResetReleasesWhatATestLeftBehind) {
  int n = 0;
  // The returned array is dropped on purpose, to leave one allocation for the reset to clear.
  pick_array(&n);
  ASSERT_EQ(sim::leaks().size(), 1u);
  sim::reset_world();
  EXPECT_TRUE(sim::leaks().empty());
}
