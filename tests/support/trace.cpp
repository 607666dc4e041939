// The trace read for tests: the world's entries with the dialog each
// callback's call was made in and its place among the injectable calls.
#include "tests/support/trace.h"

#include <utility>

#include "sim/host_api.h"
#include "sim/text/cp932.h"
#include "sim/world.h"

namespace quorne_test {

namespace {

bool IsSelectionDialog(const std::string &op) {
  return op == "UF_UI_select_with_single_dialog" || op == "UF_UI_select_with_class_dialog";
}

}  // namespace

// One pass in trace order, carrying the latest top-level selection dialog along. It relies on a
// dialog's entry standing before those of the calls its callback makes: for dialog A, a nested
// call, dialog B, a nested call, the nested calls get A with number 1 and B with number 2.
std::vector<Call> TracedCalls() {
  std::vector<Call> out;
  const std::vector<sim::TraceEntry> &trace = sim::world().trace;
  out.reserve(trace.size());
  std::string dialog;  // the latest top-level selection dialog
  int dialogs = 0, injectable = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    const sim::TraceEntry &e = trace[i];
    Call c;
    c.op = e.op;
    c.args = e.args();
    c.outs = e.outs();
    c.result = e.result;
    c.injected = e.injected;
    c.depth = e.depth;
    c.index = i;
    // Counted over the whole trace, whatever the operation or depth. Other calls keep 0 and do not
    // advance the count, so injectable, other, injectable gives 1, 0, 2.
    if (sim::is_injectable(e.op)) c.number = ++injectable;
    // Only depth 0 counts, so a selection dialog opened from inside a callback neither replaces
    // the outer one nor takes a number.
    if (e.depth == 0 && IsSelectionDialog(e.op)) {
      dialog = e.op;
      ++dialogs;
    }
    // Other top-level calls leave the remembered dialog as it is, so the depth check is what keeps
    // it off them.
    if (e.depth > 0) {
      c.within = dialog;
      c.dialog = dialogs;
    }
    out.push_back(std::move(c));
  }
  return out;
}

// The traced texts are in code page 932 and are converted last, lossily, so bytes that do not
// convert cannot keep a failure message from being written.
std::string Describe(const Call &call) {
  std::string s = "#" + std::to_string(call.index) + " " + call.op + "(" +
                  sim::cp932_to_utf8_lossy(sim::trace_text(call.args)) + ")";
  if (!call.outs.empty()) s += " -> " + sim::cp932_to_utf8_lossy(sim::trace_text(call.outs));
  if (call.depth) s += " [in " + call.within + "]";
  return s;
}

sim::TraceValue Int(long long v) { return sim::int_value(v); }
sim::TraceValue Number(double v) { return sim::number_value(v); }
sim::TraceValue Tag(unsigned long long t) { return sim::tag_value(static_cast<tag_t>(t)); }
// The converted text is passed as a C string, so a NUL inside it ends the value.
sim::TraceValue Text(const std::string &utf8) {
  // A text no code page 932 can hold matches no traced text.
  return sim::text_value(sim::utf8_to_cp932(utf8).value_or("\x80?").c_str());
}
sim::TraceValue Word(const std::string &w) { return sim::word_value(w); }
sim::TraceValue Null() { return sim::null_value(); }
sim::TraceValue Tuple(sim::TraceValues items) {
  return sim::group_value(sim::TraceValue::Kind::Tuple, std::move(items));
}
sim::TraceValue List(sim::TraceValues items) {
  return sim::group_value(sim::TraceValue::Kind::List, std::move(items));
}
sim::TraceValue Record(sim::TraceValues items) {
  return sim::group_value(sim::TraceValue::Kind::Record, std::move(items));
}
sim::TraceValue Range(sim::TraceValue from, sim::TraceValue to) {
  return sim::group_value(sim::TraceValue::Kind::Range, {std::move(from), std::move(to)});
}
sim::TraceValue Point(double x, double y, double z) {
  const double v[3] = {x, y, z};
  return sim::numbers_value(v, 3);
}
sim::TraceValue Named(sim::TraceWord label, sim::TraceValue v) {
  return sim::named(label, std::move(v));
}
// Works on its own copy and clears only the outermost words; items inside a tuple, list or record
// keep theirs.
sim::TraceValue Bare(sim::TraceValue v) {
  v.label = v.suffix = sim::TraceWord::None;
  return v;
}

}  // namespace quorne_test

namespace sim {
// It lives in namespace sim because GoogleTest finds PrintTo through the namespace of the value's
// type. Two unequal numbers can look the same in the usual text, so the 20-place form is added
// whenever it differs. The comparison uses the unconverted texts, where a lossy conversion cannot
// hide a difference.
void PrintTo(const TraceValue &v, std::ostream *os) {
  const std::string shown = trace_text(v), exact = trace_text(v, 20);
  *os << cp932_to_utf8_lossy(shown);
  if (exact != shown) *os << " (to 20 places: " << cp932_to_utf8_lossy(exact) << ")";
}
}  // namespace sim
