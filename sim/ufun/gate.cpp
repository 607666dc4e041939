// The choke point: every host operation, of either library, enters here
// first. In this order it checks the session, counts the call, consults the
// fault plan and opens the call's trace entry. The table below is the one
// place that says which operations need a session and which can be failed.
#include "sim/gate.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sim/host_api.h"

namespace sim {

namespace {

struct OpInfo {
  const char *name;
  bool session;     // needs UF_initialize first
  bool injectable;  // the fault plan can fail it
};

// Not injectable: the operations whose result the caller does not or
// cannot act on (the matrix helpers, the cursor view, UF_free, the message
// box), the ones that answer a tag rather than a status, and the point and
// menu dialogs, whose result is the user's answer (a script's raw answer
// code drives those instead). Failing them would prove nothing.
// No session needed: the system log, the fail messages and the listing
// window belong to the host, not to an API session, so that a report of a
// failed UF_initialize can still be written.
constexpr OpInfo kOps[] = {
    {"UF_initialize", false, true},
    {"UF_terminate", true, true},
    {"UF_PART_ask_display_part", true, false},
    {"UF_get_fail_message", false, true},
    {"UF_print_syslog", false, true},
    {"UF_free", true, false},
    {"UF_OBJ_ask_type_and_subtype", true, true},
    {"UF_OBJ_ask_name", true, true},
    {"UF_OBJ_set_color", true, true},
    {"UF_DISP_set_highlight", true, true},
    {"UF_CURVE_ask_arc_data", true, true},
    {"UF_CURVE_create_line", true, true},
    {"UF_MODL_ask_face_data", true, true},
    {"UF_CSYS_ask_wcs", true, true},
    {"UF_CSYS_ask_matrix_of_object", true, true},
    {"UF_CSYS_ask_matrix_values", true, true},
    {"UF_CSYS_map_point", true, true},
    {"UF_MTX3_z_vec", true, false},
    {"UF_MTX3_vec_multiply_t", true, false},
    {"UF_VIEW_map_model_to_drawing", true, true},
    {"uc6442", true, true},
    {"uc6433", true, true},
    {"UF_DRF_ask_preferences", true, true},
    {"UF_DRF_create_note", true, true},
    {"UF_DRF_set_object_preferences", true, true},
    {"UF_DRF_set_origin", true, true},
    {"UF_UNDO_set_mark", true, true},
    {"UF_UNDO_undo_to_last_mark", true, true},
    {"UF_UNDO_delete_mark", true, true},
    {"uc1601", true, false},
    {"UF_UI_set_status", true, true},
    {"UF_UI_open_listing_window", false, true},
    {"UF_UI_write_listing_window", false, true},
    {"uc1616", true, false},
    {"uc1608", true, false},
    {"UF_UI_select_with_single_dialog", true, true},
    {"UF_UI_select_with_class_dialog", true, true},
    {"UF_UI_set_sel_mask", true, true},
    {"UF_UI_set_sel_procs", true, true},
    {"UF_UI_set_cursor_view", true, false},
};

const OpInfo *find_op(std::string_view op) {
  // Every host call asks, so the table is searched by hash, not in turn.
  static const std::unordered_map<std::string_view, const OpInfo *> by_name = [] {
    std::unordered_map<std::string_view, const OpInfo *> m;
    for (const OpInfo &info : kOps) m.emplace(info.name, &info);
    return m;
  }();
  auto it = by_name.find(op);
  return it == by_name.end() ? nullptr : it->second;
}

// The same, for the choke point: each operation passes its own name as a
// string literal, so the literal's address finds it without reading a name.
const OpInfo *find_op(const char *op) {
  static LiteralTable<const OpInfo *> by_address;
  if (const OpInfo **hit = by_address.find(op)) return *hit;
  const OpInfo *info = find_op(std::string_view(op));
  if (info) by_address.add(op, info);
  return info;
}

TraceEntry *open_entry() {
  World &w = world();
  if (w.open_calls.empty() || w.open_calls.back() == kNoEntry) return nullptr;
  return &w.trace[w.open_calls.back()];
}

}  // namespace

bool is_host_op(const std::string &op) { return find_op(op) != nullptr; }

bool is_injectable(const std::string &op) {
  const OpInfo *info = find_op(op);
  return info && info->injectable;
}

std::vector<std::string> host_ops() {
  std::vector<std::string> out;
  for (const OpInfo &info : kOps) out.push_back(info.name);
  return out;
}

void begin_call(const char *op) {
  World &w = world();
  w.open_ops.push_back(op);  // first: a failure from here on names op
  if (w.tracing) {
    TraceEntry entry;
    entry.op = op;
    entry.depth = w.in_callback ? 1 : 0;
    w.trace.push_back(std::move(entry));
    w.open_calls.push_back(w.trace.size() - 1);
  } else {
    w.open_calls.push_back(kNoEntry);
  }
}

void set_args(const TraceValues &args) {
  if (TraceEntry *e = open_entry()) {
    for (const TraceValue &v : args) store_value(e->data, v);
    e->outs_at = static_cast<std::uint32_t>(e->data.size());
  }
}

std::optional<int> enter(const char *op, const TraceValues &args) {
  begin_call(op);
  set_args(args);
  return admit(op);
}

size_t open_depth() noexcept { return world().open_ops.size(); }

int host_failed(const char *op, size_t depth, const char *what) noexcept {
  World &w = world();
  if (!w.failed_op[0]) {
    std::snprintf(w.failed_op.data(), w.failed_op.size(), "%s", op);
    try {
      w.failure = what;
    } catch (...) {
      w.failure.clear();  // the operation's name says enough
    }
  }
  // Only what this call opened: its name, and its entry if it got one
  // (a trace entry that was pushed but not yet listed as open stays as is).
  if (w.open_calls.size() > depth && w.open_ops.size() > depth) {
    if (TraceEntry *e = open_entry()) e->result = kInternal;
    w.open_calls.pop_back();
  }
  if (w.open_ops.size() > depth) w.open_ops.pop_back();
  return kInternal;
}

std::optional<int> admit(const char *op) {
  World &w = world();
  const OpInfo *info = find_op(op);
  if (!info) {
    misuse(std::string("operation missing from the host's table: ") + op, kInternal);
    leave(kInternal);
    return kInternal;
  }
  if (info->session && w.init_count <= 0) {
    misuse(std::string(op) + " called outside UF_initialize ... UF_terminate", kNotInitialized);
    leave(kNotInitialized);
    return kNotInitialized;
  }
  int op_count = ++w.call_counts.of(op);
  if (!info->injectable) return std::nullopt;
  int all_count = ++w.status_calls;
  if (w.on_status_call) w.on_status_call(all_count);
  for (const Fault &f : w.faults) {
    if (f.status == 0) continue;
    int n;
    if (f.op == "*")
      n = all_count;
    else if (f.op == op)
      n = op_count;
    else
      continue;
    if (n == f.nth || (f.persistent && n > f.nth)) {
      if (TraceEntry *e = open_entry()) e->injected = true;
      leave(f.status);
      return f.status;
    }
  }
  return std::nullopt;
}

void leave(int result) {
  World &w = world();
  if (w.open_calls.empty()) return;
  if (TraceEntry *e = open_entry()) e->result = result;
  w.open_calls.pop_back();
  w.open_ops.pop_back();
}

void trace_out(const TraceValues &outs) {
  if (TraceEntry *e = open_entry()) {
    for (const TraceValue &v : outs) store_value(e->data, v);
  }
}

std::string current_op() {
  const World &w = world();
  return w.open_ops.empty() ? std::string() : std::string(w.open_ops.back());
}

void event(Event::What what, const std::string &op, const std::string &text,
           const std::string &detail) {
  world().events.push_back(Event{what, op, text, detail});
}

int misuse(const std::string &text, int status) {
  ++world().misuses;
  event(Event::What::Misuse, current_op(), text);
  return status;
}

int scenario_error(const std::string &text, int status) {
  ++world().misuses;
  event(Event::What::ScenarioError, current_op(), text);
  return status;
}

Object *lookup(tag_t tag) {
  Object *o = find(tag);
  // A caller going through the part's objects asks for them tag after tag
  // (a hole's matrix, then its arc): the next two are brought towards the
  // cache while this one is read.
  World &w = world();
  size_t next = static_cast<size_t>(tag - kFirstTag) + 1;
  if (o && next + 1 < w.objects.size()) {
    const char *a = reinterpret_cast<const char *>(&w.objects[next]);
    const char *b = reinterpret_cast<const char *>(&w.objects[next + 1]);
    for (std::ptrdiff_t line = 0; line < 3; ++line) {
      __builtin_prefetch(a + 64 * line);
      __builtin_prefetch(b + 64 * line);
    }
  }
  if (!o) {
    misuse("tag " + std::to_string(tag) + " names no object", kBadTag);
    return nullptr;
  }
  if (!o->alive) {
    misuse("tag " + std::to_string(tag) + " names an object an undo took away", kBadTag);
    return nullptr;
  }
  return o;
}

TraceValue ptr_arg(const void *p) {
  if (!p) return null_value();
  auto &names = world().pointer_names;
  auto it = names.emplace(p, static_cast<int>(names.size()) + 1).first;
  return pointer_value(it->second);
}

}  // namespace sim
