// The fault sweep over the reference scenarios: every injectable host call
// of each clean run failed in turn, once and from then on, with a positive
// and a negative status. Each scenario prints its figures; the last test
// sweeps them all together and names any checked call site never reached.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "run_scenario.h"
#include "tests/sweep/fault_sweep.h"

namespace {

struct Reference {
  const char *name;
  const char *file;  // relative to the project's folder
  bool listing_openable;
  int batches, headers, rows;  // the table of the clean run
};

const Reference kReferences[] = {
    // One batch in a turned WCS: the tilted hole is refused.
    {"wcs_rotated", "tests/e2e/scenarios/wcs_rotated.json", true, 1, 1, 5},
    {"view_six_holes", "examples/six_holes.json", true, 1, 1, 6},
    // Four batches of 2, 1, 2 and 1 rows; Back to the table point makes a
    // second header; an all-null selection draws nothing.
    {"batches_with_back", "tests/e2e/scenarios/batches.json", true, 4, 2, 6},
    // Three holes pass the limit of 10, two more once it is lifted.
    {"filter_with_limit", "tests/sweep/scenarios/filter.json", true, 2, 1, 5},
    {"no_displayed_part", "tests/sweep/scenarios/no_part.json", true, 0, 0, 0},
    {"view_six_holes_no_listing_window", "examples/six_holes.json", false, 1, 1, 6},
};

void PrintTo(const Reference &r, std::ostream *os) { *os << r.file; }

sweep::Target TargetOf(const Reference &r) {
  sweep::Target t;
  t.name = r.name;
  t.path = quorne_test::source_dir() + "/" + r.file;
  t.listing_openable = r.listing_openable;
  t.batches = r.batches;
  t.headers = r.headers;
  t.rows = r.rows;
  return t;
}

// QUORNE_SWEEP_STRIDE=n sweeps every n-th call only (for slow runs under
// memcheck); the default sweeps every call.
sweep::Options OptionsFromEnvironment() {
  sweep::Options o;
  if (const char *s = std::getenv("QUORNE_SWEEP_STRIDE")) o.stride = std::max(1, std::atoi(s));
  return o;
}

const std::vector<sweep::Site> &Sites() {
  static const std::vector<sweep::Site> sites = sweep::CheckedCallSites(quorne_test::source_dir());
  return sites;
}

void Print(const std::string &name, const sweep::Figures &f) {
  std::cout << "fault sweep " << name << ": " << f.calls << " injectable calls, " << f.runs
            << " runs, " << f.survived << " of " << f.faulted << " failures survived, "
            << f.sites.size() << " of " << Sites().size() << " checked call sites reached, "
            << f.leaks << " leaks, " << f.misuses << " misuses, " << f.parts_differing
            << " parts differing, " << f.failure_count << " faults found\n";
  for (const std::string &s : f.failures) std::cout << "  " << s << "\n";
}

void ExpectClean(const sweep::Figures &f) {
  EXPECT_GT(f.calls, 0) << "the clean run made no injectable call";
  EXPECT_EQ(f.failure_count, 0) << "see the list above";
  EXPECT_EQ(f.survived, f.faulted);
  EXPECT_EQ(f.leaks, 0);
  EXPECT_EQ(f.misuses, 0);
  EXPECT_EQ(f.parts_differing, 0);
}

// A report names its call by file and line, so the sweep must read each
// site whole, and no line may hold two.
TEST(CheckedCallSites, AreReadFromTheSourcesWholeAndOnePerLine) {
  std::set<std::pair<std::string, int>> seen;
  for (const sweep::Site &s : Sites()) {
    EXPECT_FALSE(s.text.empty()) << s.file << ":" << s.line << " is not a one-line call";
    EXPECT_TRUE(seen.insert({s.file, s.line}).second)
        << "two checked calls on " << s.file << ":" << s.line;
  }
  // The closing undo and a drawing call, where the sources have them.
  auto has = [&](const std::string &file, const std::string &op) {
    for (const sweep::Site &s : Sites())
      if (s.file == file && s.text.rfind(op + "(", 0) == 0 && s.text.back() == ')') return true;
    return false;
  };
  EXPECT_TRUE(has("command/quorne.cpp", "UF_UNDO_undo_to_last_mark"));
  EXPECT_TRUE(has("table/table_rule.cpp", "UF_CURVE_create_line"));
}

class SweepTest : public ::testing::TestWithParam<Reference> {};

TEST_P(SweepTest, EveryFailureIsReportedOnceAndLeavesTheLastFinishedBatch) {
  sweep::Figures f =
      sweep::Sweep(TargetOf(GetParam()), QUORNE_MODULE_FILE, Sites(), OptionsFromEnvironment());
  Print(GetParam().name, f);
  ExpectClean(f);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SweepTest, ::testing::ValuesIn(kReferences),
                         [](const ::testing::TestParamInfo<Reference> &i) {
                           return std::string(i.param.name);
                         });

// Every checked call of the library is failed somewhere in the sweep. The
// persistent runs are needed here: a terminate after a failed undo is
// reached only when both fail. One status is enough to reach a site.
TEST(FaultSweep, EveryCheckedCallSiteIsReached) {
  sweep::Options o = OptionsFromEnvironment();
  o.negative = false;
  sweep::Figures all;
  for (const Reference &r : kReferences)
    all.Add(sweep::Sweep(TargetOf(r), QUORNE_MODULE_FILE, Sites(), o));
  Print("all scenarios", all);
  ExpectClean(all);
  std::string missing;
  for (const sweep::Site &s : Sites())
    if (!all.sites.count({s.file, s.line}))
      missing += "  " + s.file + ":" + std::to_string(s.line) + " " + s.text + "\n";
  if (o.stride == 1)
    EXPECT_EQ(missing, "") << "checked call sites no scenario reaches";
  else if (!missing.empty())
    std::cout << "not reached with stride " << o.stride << ":\n" << missing;
}

}  // namespace
