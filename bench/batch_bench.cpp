// One batch of the element step through the simulated host: N holes in G
// diameter groups, every hole picked in one selection. The library runs as
// the host runs it: the view step has answered (WCS mode), the points are
// picked and the header is pending; the timed part is one call of
// ElementStep, from opening the selection dialog to the batch's undo mark.
// Building the part and scripting the dialog are not timed.
//
// The host's call trace is off (world().tracing = false), as for any long
// run: the calls are still counted, checked and open to faults, but no
// trace entry is kept for each.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/bench_part.h"
#include "bench/heap_count.h"
#include "host/uf.h"
#include "host/uf_undo.h"
#include "sim/host_api.h"
#include "table/element_step.h"

namespace {

// What a batch must have left: every hole rowed, nothing misused or leaked.
bool batch_ok(const u_dat_t &u_dat, int result, int holes) {
  return result == UF_UI_SEL_OK && u_dat.est[0] == holes + 1 && sim::world().misuses == 0 &&
         sim::leaks().empty();
}

void BM_Batch(benchmark::State &state) {
  const int holes = static_cast<int>(state.range(0));
  const int groups = static_cast<int>(state.range(1));
  double calls = 0, queries = 0, rows = 0, faults = 0;
  size_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> names = bench::hole_part(holes, groups);
    u_dat_t u_dat;
    if (!bench::prepare_record(&u_dat)) {
      state.SkipWithError("the view step did not answer");
      break;
    }
    bench::script_selection(names);
    names.clear();
    names.shrink_to_fit();
    long before = bench::host_calls();
    long queries_before = sim::world().call_counts["UF_OBJ_ask_type_and_subtype"];
    bench::reset_heap_peak();
    long faults_before = bench::page_faults();
    state.ResumeTiming();

    int result = ElementStep(&u_dat);

    state.PauseTiming();
    faults += static_cast<double>(bench::page_faults() - faults_before);
    if (!batch_ok(u_dat, result, holes)) {
      state.SkipWithError("the batch did not write every row cleanly");
      break;
    }
    calls += static_cast<double>(bench::host_calls() - before);
    queries += static_cast<double>(sim::world().call_counts["UF_OBJ_ask_type_and_subtype"] -
                                   queries_before);
    rows += holes;
    peak = std::max(peak, bench::heap_peak());
    UF_terminate();
    state.ResumeTiming();
  }
  using C = benchmark::Counter;
  state.counters["calls"] = C(calls, C::kAvgIterations);
  state.counters["queries"] = C(queries, C::kAvgIterations);
  state.counters["faults"] = C(faults, C::kAvgIterations);  // page faults in the timed part
  state.counters["per_call"] = C(calls, C::kIsRate | C::kInvert);
  state.counters["rows/s"] = C(rows, C::kIsRate);
  state.counters["heap_peak"] = C(static_cast<double>(peak), C::kDefaults, C::OneK::kIs1024);
  state.counters["max_rss"] =
      C(static_cast<double>(bench::max_rss()), C::kDefaults, C::OneK::kIs1024);
}
BENCHMARK(BM_Batch)
    ->ArgNames({"holes", "groups"})
    ->ArgsProduct({{100, 1000, 10000}, {1, 10, 100}})
    ->Unit(benchmark::kMillisecond);

// The command's closing undo after a batch that did not commit: the batch
// drew every row and its column rules, then its own undo mark failed, so
// the undo to the command's first mark takes the whole batch back.
void BM_ClosingUndo(benchmark::State &state) {
  const int holes = static_cast<int>(state.range(0));
  double undone = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> names = bench::hole_part(holes, 10);
    UF_UNDO_mark_id_t mark_id = 0;
    UF_UNDO_set_mark(UF_UNDO_visible, "bench", &mark_id);  // ufusr's own mark
    u_dat_t u_dat;
    if (!bench::prepare_record(&u_dat)) {
      state.SkipWithError("the view step did not answer");
      break;
    }
    bench::script_selection(names);
    sim::world().faults.push_back(sim::Fault{"UF_UNDO_set_mark", 2});  // the batch's mark
    if (ElementStep(&u_dat) != 3 || u_dat.est[0] != holes + 1) {
      state.SkipWithError("the batch should have drawn every row and failed at its mark");
      break;
    }
    state.ResumeTiming();

    int status = UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &mark_id);

    state.PauseTiming();
    if (status != 0 || !sim::made_objects().empty()) {
      state.SkipWithError("the closing undo left objects of the batch");
      break;
    }
    undone += static_cast<double>(sim::world().last_undo_steps);
    UF_terminate();
    state.ResumeTiming();
  }
  using C = benchmark::Counter;
  state.counters["undone"] = C(undone, C::kAvgIterations);
  state.counters["per_change"] = C(undone, C::kIsRate | C::kInvert);
}
BENCHMARK(BM_ClosingUndo)->ArgName("rows")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
