// The library's own cost next to the host's: one batch of the element step
// (as BM_Batch runs it) against a replay of that batch's recorded host
// conversation into an identically prepared world, without the library.
// time(batch) / time(replay) is what the library adds, plus one.
//
//   quorne_overhead [repetitions [batch|replay]]     (default 9, both)
//
// (Naming one kind runs only that kind, for a profiler to look at.)
//
// For 1,000 holes in 10 groups and 10,000 in 100: records one batch, checks
// that its replay leaves the same world (objects, marks, journal, call
// counts, events, arrays handed out), then runs batches and replays in a
// shuffled order within each repetition, all in this one process, and
// prints the median and fastest of each and their ratios. Every replay is
// checked against the recorded batch's world, outside the timing. Both
// sides pass through the same linker wrappers (bench/conversation.h).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_part.h"
#include "bench/conversation.h"
#include "host/uf.h"
#include "sim/host_api.h"
#include "sim/world.h"
#include "table/element_step.h"

namespace {

// What a batch or its replay leaves in the world.
struct Snapshot {
  std::vector<sim::Object> objects;
  std::vector<sim::Mark> marks;
  size_t journal = 0;
  std::map<std::string, int> calls;
  std::vector<sim::Event> events;
  size_t arrays = 0;
  int misuses = 0;
  std::string status_line;
  int cursor_view = 0;
};

Snapshot Take() {
  const sim::World &w = sim::world();
  Snapshot s;
  s.objects = w.objects;
  s.marks = w.marks;
  s.journal = w.journal.size();
  for (const auto &c : w.call_counts) s.calls[c.first] = c.second;
  s.events = w.events;
  s.arrays = w.allocations.size();
  s.misuses = w.misuses;
  s.status_line = w.status_line;
  s.cursor_view = w.cursor_view;
  return s;
}

// Empty when a and b are the same world; else the first difference.
std::string Differs(const Snapshot &a, const Snapshot &b) {
  if (a.objects.size() != b.objects.size()) return "the number of objects";
  for (size_t i = 0; i < a.objects.size(); i++)
    if (a.objects[i] != b.objects[i]) return "object " + std::to_string(a.objects[i].tag);
  if (a.marks.size() != b.marks.size()) return "the number of undo marks";
  for (size_t i = 0; i < a.marks.size(); i++) {
    const sim::Mark &x = a.marks[i], &y = b.marks[i];
    if (x.id != y.id || x.name != y.name || x.visible != y.visible ||
        x.journal_pos != y.journal_pos)
      return "undo mark " + std::to_string(i);
  }
  if (a.journal != b.journal) return "the journal's length";
  if (a.calls != b.calls) return "the host's call counts";
  if (a.events.size() != b.events.size()) return "the number of events";
  for (size_t i = 0; i < a.events.size(); i++) {
    const sim::Event &x = a.events[i], &y = b.events[i];
    if (x.what != y.what || x.op != y.op || x.text != y.text || x.detail != y.detail)
      return "event " + std::to_string(i);
  }
  if (a.arrays != b.arrays) return "the arrays handed out";
  if (a.misuses != b.misuses) return "the misuses";
  if (a.status_line != b.status_line || a.cursor_view != b.cursor_view) return "the session";
  return "";
}

struct Size {
  int holes, groups;
  bench::Conversation conversation;
  Snapshot after;  // the recorded batch's world
  std::vector<double> batch_ms, replay_ms;
};

// The world and record as BM_Batch prepares them; false when the view step
// did not answer.
bool Prepare(const Size &z, u_dat_t *u_dat) {
  std::vector<std::string> names = bench::hole_part(z.holes, z.groups);
  if (!bench::prepare_record(u_dat)) return false;
  bench::script_selection(names);
  return true;
}

bool BatchOk(const u_dat_t &u_dat, int result, int holes) {
  return result == UF_UI_SEL_OK && u_dat.est[0] == holes + 1 && sim::world().misuses == 0 &&
         sim::leaks().empty();
}

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// One timed batch or replay, checked after the clock stops. False on a fault.
bool RunOnce(Size &z, bool replay) {
  u_dat_t u_dat;
  if (!Prepare(z, &u_dat)) return false;
  auto start = std::chrono::steady_clock::now();
  int result = 0;
  std::string error;
  if (replay)
    error = bench::replay(z.conversation);
  else
    result = ElementStep(&u_dat);
  auto stop = std::chrono::steady_clock::now();
  bool ok =
      replay ? error.empty() && Differs(z.after, Take()).empty() : BatchOk(u_dat, result, z.holes);
  UF_terminate();
  if (!ok) {
    std::fprintf(stderr, "%d x %d: the %s went wrong: %s\n", z.holes, z.groups,
                 replay ? "replay" : "batch", error.empty() ? "a different world" : error.c_str());
    return false;
  }
  (replay ? z.replay_ms : z.batch_ms).push_back(Ms(stop - start));
  return true;
}

bool Record(Size &z) {
  u_dat_t u_dat;
  if (!Prepare(z, &u_dat)) return false;
  bench::start_recording(&z.conversation);
  int result = ElementStep(&u_dat);
  bench::stop_recording();
  bool ok = BatchOk(u_dat, result, z.holes);
  z.after = Take();
  UF_terminate();
  if (!ok) std::fprintf(stderr, "%d x %d: the recorded batch went wrong\n", z.holes, z.groups);
  return ok;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Fastest(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char **argv) {
  int reps = argc > 1 ? std::atoi(argv[1]) : 9;
  if (reps < 1) reps = 1;
  std::string only = argc > 2 ? argv[2] : "";
  std::vector<Size> sizes(2);
  sizes[0].holes = 1000;
  sizes[0].groups = 10;
  sizes[1].holes = 10000;
  sizes[1].groups = 100;
  for (Size &z : sizes) {
    if (!Record(z)) return 1;
    if (!RunOnce(z, true)) return 1;  // the replay leaves the same world, or nothing is timed
    z.replay_ms.clear();
    long calls = 0;
    for (const auto &c : z.after.calls) calls += c.second;
    std::printf(
        "%d holes in %d groups: %zu steps recorded (%zu bytes of inputs), the replay "
        "leaves the same world\n",
        z.holes, z.groups, z.conversation.steps.size(), z.conversation.pool.size());
    (void)calls;
  }

  std::mt19937 shuffle(20261221);
  std::vector<std::pair<size_t, bool>> jobs;
  for (size_t i = 0; i < sizes.size(); i++) {
    if (only != "replay") jobs.push_back({i, false});
    if (only != "batch") jobs.push_back({i, true});
  }
  for (int r = 0; r < reps; r++) {
    std::shuffle(jobs.begin(), jobs.end(), shuffle);
    for (const auto &job : jobs)
      if (!RunOnce(sizes[job.first], job.second)) return 1;
  }

  std::printf("%-22s %12s %12s %12s %12s %8s %8s\n", "", "batch med", "batch min", "replay med",
              "replay min", "ratio", "(min)");
  for (const Size &z : sizes) {
    if (z.batch_ms.empty() || z.replay_ms.empty()) {  // one kind only
      const std::vector<double> &v = z.batch_ms.empty() ? z.replay_ms : z.batch_ms;
      std::printf("%d x %d %s: median %.2f ms, fastest %.2f ms\n", z.holes, z.groups,
                  z.batch_ms.empty() ? "replay" : "batch", Median(v), Fastest(v));
      continue;
    }
    double bm = Median(z.batch_ms), bf = Fastest(z.batch_ms);
    double rm = Median(z.replay_ms), rf = Fastest(z.replay_ms);
    char label[32];
    std::snprintf(label, sizeof label, "%d x %d", z.holes, z.groups);
    std::printf("%-22s %9.2f ms %9.2f ms %9.2f ms %9.2f ms %8.2f %8.2f\n", label, bm, bf, rm, rf,
                bm / rm, bf / rf);
  }
  std::printf("(%d repetitions, medians and fastest; ratio = time(batch) / time(replay))\n", reps);
  return 0;
}
