// The scenario reader's memory for hostile files: however the file is
// made (a long array of empty arrays, objects, zeros, texts or nulls in
// any array of the format, an object of many fields), the heap it takes
// while reading stays within a small multiple of the file's size. This
// program counts every allocation through its own operator new.
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_scenario.h"
#include "sim/runner/run.h"
#include "sim/scenario/scenario.h"

namespace {

size_t usable_size(void *p) {
#ifdef _WIN32
  return _msize(p);
#else
  return malloc_usable_size(p);
#endif
}

size_t g_in_use = 0;
size_t g_peak = 0;
size_t g_budget = static_cast<size_t>(-1);  // bytes in use past which new fails

void *counted_alloc(size_t n) {
  if (n > g_budget || g_in_use > g_budget - n) throw std::bad_alloc();
  void *p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  g_in_use += usable_size(p);
  if (g_in_use > g_peak) g_peak = g_in_use;
  return p;
}

void counted_free(void *p) {
  if (!p) return;
  g_in_use -= usable_size(p);
  std::free(p);
}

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
  const size_t before = g_in_use;
  g_peak = g_in_use;
  bool accepted = true;
  try {
    sim::scenario::parse(text);
  } catch (const sim::scenario::ScenarioError &) {
    accepted = false;
  }
  const double multiple = static_cast<double>(g_peak - before) / static_cast<double>(text.size());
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
  g_budget = g_in_use + 64 * 1000;  // a third of what the file's text alone takes
  const sim::RunInfo r = sim::run_scenario(
      file, temp.file("no_module.so"), [](sim::World &) { g_budget = static_cast<size_t>(-1); });
  g_budget = static_cast<size_t>(-1);
  EXPECT_EQ(r.exit_code, sim::kExitInternal) << r.error;
  EXPECT_EQ(r.error, "out of memory while reading the scenario");
}

}  // namespace

// Every other form of new and delete in libstdc++ comes down to these.
void *operator new(size_t n) { return counted_alloc(n); }
void *operator new[](size_t n) { return counted_alloc(n); }
void operator delete(void *p) noexcept { counted_free(p); }
void operator delete[](void *p) noexcept { counted_free(p); }
void operator delete(void *p, size_t) noexcept { counted_free(p); }
void operator delete[](void *p, size_t) noexcept { counted_free(p); }
