// The scenario reader's memory for hostile files: however the file is
// made (a long array of empty arrays, objects, zeros, texts or nulls in
// any array of the format, an object of many fields), the heap it takes
// while reading stays within a small multiple of the file's size; and an
// allocation that fails anywhere while a file is read ends the reading as
// the runner's failure. This program counts every allocation through
// tests/support/heap_count.h's operator new.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "heap_count.h"
#include "run_scenario.h"
#include "sim/runner/run.h"
#include "sim/scenario/scenario.h"

namespace {

// The reader's own structures, the file's text not counted (parse takes
// it as given), take at most this many times the size of a file it
// refuses; measured, the worst of these take about 5.5 (zeros: nine bytes
// a node for two bytes of the file). A file it accepts holds records of
// the part besides, such as a note's lines, a string of 32 bytes for each
// "" of three (about 14 times the file in all).
constexpr double kMaxMultiple = 8;
constexpr double kMaxMultipleAccepted = 16;
constexpr size_t kFileBytes = 200 * 1000;

// The file's text with a long array of element at @ in frame.
std::string with_array(const std::string &frame, const std::string &element) {
  std::string array = "[";
  while (array.size() < kFileBytes) array += element + ",";
  array.back() = ']';
  return frame.substr(0, frame.find('@')) + array + frame.substr(frame.find('@') + 1);
}

// The file's text with an object of many fields at @ in frame.
std::string with_fields(const std::string &frame) {
  std::string object = "{";
  for (int i = 0; object.size() < kFileBytes; ++i) object += "\"" + std::to_string(i) + "\":0,";
  object.back() = '}';
  return frame.substr(0, frame.find('@')) + object + frame.substr(frame.find('@') + 1);
}

// The heap's peak while parsing text, beyond what was in use before, as a
// multiple of the text's size, against the bound for a file refused or
// accepted; "" when within it.
std::string past_the_bound(const std::string &text) {
  const size_t before = quorne_test::heap_in_use();
  quorne_test::reset_heap_peak();
  bool accepted = true;
  try {
    sim::scenario::parse(text);
  } catch (const sim::scenario::ScenarioError &) {
    accepted = false;
  }
  const double multiple =
      static_cast<double>(quorne_test::heap_peak() - before) / static_cast<double>(text.size());
  if (multiple <= (accepted ? kMaxMultipleAccepted : kMaxMultiple)) return "";
  return std::to_string(multiple) + " times the file's size, " +
         (accepted ? "accepted" : "refused");
}

TEST(ReaderMemory, StaysWithinASmallMultipleOfTheFileForAnyArrayOfTheFormat) {
  const std::vector<std::string> frames = {
      R"({"part":{"views":@}})",
      R"({"part":{"arcs":@}})",
      R"({"part":{"faces":@}})",
      R"({"part":{"objects":@}})",
      R"({"script":@})",
      R"({"faults":@})",
      R"({"part":{"arcs":[{"name":"H","radius":1}]},"script":[{"dialog":"class","picks":@}]})",
      R"({"part":{"objects":[{"name":"N","kind":"note","text":@}]}})",
      R"({"part":{"arcs":[{"name":"H","radius":1,"center":@}]}})",
      R"({"part":{"preferences":{"mpi":@}}})",
      R"({"unknown":@})",
  };
  for (const auto &frame : frames)
    for (const std::string element : {"[]", "{}", "0", "\"\"", "null"}) {
      EXPECT_EQ(past_the_bound(with_array(frame, element)), "") << frame << " with " << element;
    }
}

TEST(ReaderMemory, StaysWithinASmallMultipleOfTheFileForObjectsOfManyFields) {
  for (const std::string frame :
       {R"(@)", R"({"part":{"arcs":[@]}})", R"({"host":{"fail_messages":@}})",
        R"({"part":{"preferences":{"mpr":@}}})", R"({"script":[{"dialog":"menu","edits":@}]})",
        R"({"comment":@})"}) {
    EXPECT_EQ(past_the_bound(with_fields(frame)), "") << frame;
  }
}

// A number of ten million digits, as an integer, a fraction or with an
// exponent, is refused within the same bound as any other refused file.
TEST(ReaderMemory, AHugeNumberStaysWithinTheBound) {
  const std::string digits(10 * 1000 * 1000, '7');
  for (const std::string &number : {digits, digits + ".5", "0." + digits, digits + "e5"}) {
    EXPECT_EQ(past_the_bound(R"({"part":{"arcs":[{"name":"A","radius":)" + number + "}]}}"), "")
        << number.substr(number.size() - 4);
  }
}

// Memory that runs out while a scenario is read is the runner's failure
// (the same file may read on a larger machine), not a fault of the file.
TEST(ReaderMemory, RunningOutWhileReadingIsTheRunnersFailureNotTheScenarios) {
  const quorne_test::TempDir temp;
  const std::string file = temp.file("many_arcs.json");
  std::ofstream(file) << with_array(R"({"part":{"arcs":@}})", R"({"name":"H","radius":1})");
  // A third of what the file's text alone takes.
  quorne_test::set_heap_budget(quorne_test::heap_in_use() + 64 * 1000);
  const sim::RunInfo r = sim::run_scenario(file, temp.file("no_module.so"), [](sim::World &) {
    quorne_test::set_heap_budget(static_cast<size_t>(-1));
  });
  quorne_test::set_heap_budget(static_cast<size_t>(-1));
  EXPECT_EQ(r.exit_code, sim::kExitInternal) << r.error;
  EXPECT_EQ(r.error, "out of memory while reading the scenario");
}

// An allocation that fails at any point of reading a file (the first
// failure alone: those after it succeed) ends the run as the runner's
// failure, never with the file's mistakes found after it, nor with a
// mistake made of the failure. The file has mistakes of each kind the
// reader goes on past, so that every path through it is met.
TEST(ReaderMemory, AnAllocationFailingAnywhereInReadingIsTheRunnersFailure) {
  const quorne_test::TempDir temp;
  const std::string file = temp.file("mistakes.json");
  std::ofstream(file) << R"({"description":"d","host":{"fail_messages":{"x":"a","7":"b"}},)"
                      << R"("part":{"views":[{"name":"V","scale":0}],"arcs":[)"
                      << R"({"name":"H","radius":1},{"name":"H","radius":1},)"
                      << R"({"name":"K","radius":-1},{"name":"L","radis":1,"colour":2}],)"
                      << R"("objects":[{"name":"N","kind":"nott"}]},)"
                      << R"("script":[{"dialog":"class","picks":["H","M"]},{"dialog":"menu",)"
                      << R"("edits":{"0":1.5}}],"faults":[{"op":"UF_nothing"}]})";
  const std::string module = temp.file("no_module.so");
  const std::function<void(sim::World &)> prepare = [](sim::World &) {};
  const auto read = [&] { return sim::run_scenario(file, module, prepare); };
  const size_t start = quorne_test::allocations_made();
  const sim::RunInfo clean = read();
  ASSERT_EQ(clean.exit_code, sim::kExitScenario) << clean.error;
  ASSERT_GT(clean.errors.size(), 8u) << clean.error;
  const size_t allocations = quorne_test::allocations_made() - start;
  ASSERT_GT(allocations, 100u);
  for (size_t k = 1; k <= allocations; ++k) {
    const size_t fail_at = quorne_test::allocations_made() + k;
    quorne_test::fail_allocation(fail_at);
    const sim::RunInfo r = read();
    const bool failed = quorne_test::allocations_made() >= fail_at;
    quorne_test::fail_allocation(0);
    if (!failed) break;  // the run asked for fewer this time: all of them met
    ASSERT_EQ(r.exit_code, sim::kExitInternal) << "allocation " << k << ": " << r.error;
    ASSERT_EQ(r.error, "out of memory while reading the scenario") << "allocation " << k;
  }
}

}  // namespace
