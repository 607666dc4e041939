// Undo marks on a large part. Setting a mark records where the change
// journal stands, so its cost must not depend on the part's size; going
// back to a mark walks only the changes made since, so its cost must grow
// with them and with nothing else.
#include <benchmark/benchmark.h>

#include "host/uf.h"
#include "host/uf_model.h"
#include "host/uf_undo.h"
#include "sim/host_api.h"

namespace {

// Draws a line and colours it, as a rule is drawn: two journal entries.
tag_t draw_rule(int i) {
  UF_CURVE_line_t line = {{0.0, 1.0 * i, 0.0}, {100.0, 1.0 * i, 0.0}};
  tag_t t = NULL_TAG;
  UF_CURVE_create_line(&line, &t);
  UF_OBJ_set_color(t, 1 + i % 200);
  return t;
}

// A fresh session on a part of n objects, every one made by a host call,
// so that the journal is as long as the part is large.
void large_part(int n) {
  sim::reset_world();
  sim::world().tracing = false;
  UF_initialize();
  for (int i = 0; i < n; ++i) {
    UF_CURVE_line_t line = {{0.0, 1.0 * i, 0.0}, {100.0, 1.0 * i, 0.0}};
    tag_t t = NULL_TAG;
    UF_CURVE_create_line(&line, &t);
  }
}

// Setting a mark and deleting it again, on a part of n objects.
void BM_SetMark(benchmark::State &state) {
  large_part(static_cast<int>(state.range(0)));
  UF_UNDO_mark_id_t mark_id = 0;
  for (auto _ : state) {
    UF_UNDO_set_mark(UF_UNDO_visible, "bench", &mark_id);
    UF_UNDO_delete_mark(mark_id, "bench");
  }
  if (!sim::world().marks.empty() || sim::world().misuses != 0)
    state.SkipWithError("marks were not set and deleted cleanly");
  UF_terminate();
  state.counters["objects"] = static_cast<double>(sim::world().objects.size());
}
BENCHMARK(BM_SetMark)->ArgName("objects")->Arg(100)->Arg(100000);

// Going back to a mark after k rules drawn on a part of 100,000 objects.
void BM_UndoChanges(benchmark::State &state) {
  const int k = static_cast<int>(state.range(0));
  large_part(100000);
  double undone = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The rules undone stay in the part (a tag is never handed out again):
    // a part grown to twice its size is built afresh, so that the part
    // stays near 100,000 objects and the process's memory stays bounded.
    if (sim::world().objects.size() > 200000) {
      UF_terminate();
      large_part(100000);
    }
    UF_UNDO_mark_id_t mark_id = 0;
    UF_UNDO_set_mark(UF_UNDO_invisible, "bench", &mark_id);
    for (int i = 0; i < k; ++i) draw_rule(i);
    state.ResumeTiming();

    int status = UF_UNDO_undo_to_last_mark(UF_UNDO_invisible, &mark_id);

    state.PauseTiming();
    if (status != 0 || sim::world().last_undo_steps != static_cast<size_t>(2 * k)) {
      state.SkipWithError("the undo did not take back exactly the rules drawn");
      break;
    }
    undone += static_cast<double>(sim::world().last_undo_steps);
    UF_UNDO_delete_mark(mark_id, "bench");
    state.ResumeTiming();
  }
  UF_terminate();
  using C = benchmark::Counter;
  state.counters["undone"] = C(undone, C::kAvgIterations);
  state.counters["per_change"] = C(undone, C::kIsRate | C::kInvert);
}
BENCHMARK(BM_UndoChanges)->ArgName("rules")->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
