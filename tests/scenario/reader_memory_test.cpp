// The scenario reader's memory for hostile files: however the file is
// made (a long array of empty arrays, objects, zeros, texts or nulls in
// any array of the format, an object of many fields), the heap it takes
// while reading stays within a small multiple of the file's size; and an
// allocation that fails anywhere while a file is read ends the reading as
// the runner's failure. This program counts every allocation through its
// own operator new.
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <unordered_map>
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

// An allocator on malloc itself, for the table below (which new would
// count, and call again while counting).
template <class T>
struct MallocAllocator {
  using value_type = T;
  MallocAllocator() = default;
  template <class U>
  MallocAllocator(const MallocAllocator<U> &) {}
  T *allocate(size_t n) {
    if (void *p = std::malloc(n * sizeof(T))) return static_cast<T *>(p);
    std::abort();  // the test's own bookkeeping: no run to report it to
  }
  void deallocate(T *p, size_t) { std::free(p); }
  template <class U>
  bool operator==(const MallocAllocator<U> &) const {
    return true;
  }
  template <class U>
  bool operator!=(const MallocAllocator<U> &) const {
    return false;
  }
};

// Every block this program's new handed out, with its size. A block
// freed here that is not among them is not counted off: on Windows the
// C++ runtime and the simulated host are DLLs with their own new, which a
// replacement here does not reach, and blocks they made are freed by code
// inlined here. (There, what those DLLs make, such as a string's room, is
// not counted at all; the reader's nodes, tables and lists are.) Never
// destroyed: blocks are freed after main returns.
using Blocks = std::unordered_map<void *, size_t, std::hash<void *>, std::equal_to<void *>,
                                  MallocAllocator<std::pair<void *const, size_t>>>;
Blocks &blocks() {
  static Blocks *b = new (std::malloc(sizeof(Blocks))) Blocks();
  return *b;
}

size_t g_in_use = 0;
size_t g_peak = 0;
size_t g_budget = static_cast<size_t>(-1);  // bytes in use past which new fails
size_t g_made = 0;                          // allocations asked for, but nothrow ones
size_t g_fail_at = 0;                       // nonzero: that allocation alone fails

// A nothrow new (std::stable_sort's buffer, which it does without when
// refused) is not among those g_fail_at counts: refusing it is no failure.
void *counted_alloc(size_t n, bool nothrow = false) {
  if (!nothrow && ++g_made == g_fail_at) throw std::bad_alloc();
  if (n > g_budget || g_in_use > g_budget - n) throw std::bad_alloc();
  void *p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const size_t size = usable_size(p);
  blocks().emplace(p, size);
  g_in_use += size;
  if (g_in_use > g_peak) g_peak = g_in_use;
  return p;
}

void *counted_alloc_nothrow(size_t n) noexcept {
  try {
    return counted_alloc(n, true);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

void counted_free(void *p) {
  if (!p) return;
  const auto b = blocks().find(p);
  if (b != blocks().end()) {
    g_in_use -= b->second;
    blocks().erase(b);
  }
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
  const size_t start = g_made;
  const sim::RunInfo clean = read();
  ASSERT_EQ(clean.exit_code, sim::kExitScenario) << clean.error;
  ASSERT_GT(clean.errors.size(), 8u) << clean.error;
  const size_t allocations = g_made - start;
  ASSERT_GT(allocations, 100u);
  for (size_t k = 1; k <= allocations; ++k) {
    g_fail_at = g_made + k;
    const sim::RunInfo r = read();
    const bool failed = g_made >= g_fail_at;
    g_fail_at = 0;
    if (!failed) break;  // the run asked for fewer this time: all of them met
    ASSERT_EQ(r.exit_code, sim::kExitInternal) << "allocation " << k << ": " << r.error;
    ASSERT_EQ(r.error, "out of memory while reading the scenario") << "allocation " << k;
  }
}

}  // namespace

// Every other form of new and delete in libstdc++ comes down to these. The
// nothrow ones would too, but are given here so that g_fail_at passes them by.
void *operator new(size_t n) { return counted_alloc(n); }
void *operator new[](size_t n) { return counted_alloc(n); }
void *operator new(size_t n, const std::nothrow_t &) noexcept { return counted_alloc_nothrow(n); }
void *operator new[](size_t n, const std::nothrow_t &) noexcept { return counted_alloc_nothrow(n); }
void operator delete(void *p) noexcept { counted_free(p); }
void operator delete[](void *p) noexcept { counted_free(p); }
void operator delete(void *p, size_t) noexcept { counted_free(p); }
void operator delete[](void *p, size_t) noexcept { counted_free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { counted_free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { counted_free(p); }
