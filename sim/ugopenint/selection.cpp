// The single and the class selection dialogs, answered from the script.
// A dialog calls its init callback with a selection handle, through which
// the callback sets the mask and the filter and selection callbacks; then
// each scripted pick is tried: the mask and the filter may refuse it, an
// accepted pick is highlighted and reported to the selection callback,
// which may close the dialog. "-name" deselects, "#null" hands back a null
// tag among the real ones (class dialog), as a host may.
#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "host/uf_ui.h"
#include "sim/gate.h"
#include "sim/host_api.h"
#include "sim/ugopenint/script.h"

using namespace sim;

namespace {

void *handle_of(unsigned serial) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle only compared, never dereferenced
  return reinterpret_cast<void *>(static_cast<uintptr_t>(0x5E100000u + serial));
}

// The open dialog a handle names, or nullptr after a Misuse event.
Selection *selection_of(void *handle) {
  World &w = world();
  if (!w.selection || handle_of(w.selection->serial) != handle) {
    misuse("selection handle of no open selection dialog", kBadSelection);
    return nullptr;
  }
  return &*w.selection;
}

// Marks the time spent inside a callback of the dialog's caller.
struct InCallback {
  bool before;
  InCallback() : before(world().in_callback) { world().in_callback = true; }
  ~InCallback() { world().in_callback = before; }
};

void set_highlight(tag_t t, bool on) {
  Object *o = find(t);
  if (o && o->alive && o->highlighted != on) change_highlight(t, on);
}

bool mask_allows(const Selection &s, const Object &o) {
  if (!s.mask_set) return true;  // no mask set: every object can be picked
  for (const UF_UI_mask_t &m : s.mask)
    if (m.object_type == o.type && (m.object_subtype == 0 || m.object_subtype == o.subtype))
      return true;
  return false;
}

// Why the open dialog refuses an object, as the host finds when its cursor
// passes over it or it is picked: "mask", "filter" (the caller's filter is
// asked, inside the callback), or null when the object can be picked.
const char *refusal_of(const Object &o) {
  Selection &s = *world().selection;
  if (!mask_allows(s, o)) return "mask";
  if (UF_UI_sel_filter_fn_t filter = s.filter) {
    int type[3] = {o.type, o.subtype, 0};
    void *data = s.user_data;
    void *handle = handle_of(s.serial);
    int verdict;
    {
      InCallback in;
      verdict = filter(o.tag, type, data, handle);
    }
    if (verdict == UF_UI_SEL_REJECT) return "filter";
  }
  return nullptr;
}

// Tells the selection callback, if any, what was just selected and
// deselected; true when it asks the dialog to close.
bool report_selection(tag_t selected, tag_t deselected) {
  Selection &s = *world().selection;
  if (!s.sel_cb) return false;
  UF_UI_sel_cb_fn_t cb = s.sel_cb;
  void *data = s.user_data;
  void *handle = handle_of(s.serial);
  tag_t sel[1] = {selected}, desel[1] = {deselected};
  InCallback in;
  return cb(selected ? 1 : 0, selected ? sel : nullptr, deselected ? 1 : 0,
            deselected ? desel : nullptr, data, handle) == UF_UI_CB_EXIT_DIALOG;
}

struct Outcome {
  int response = UF_UI_SEL_CANCEL;
  std::vector<tag_t> objects;  // in pick order, null tags included
  Vec3 cursor{};
  tag_t view = 0;
};

Outcome run_selection(bool single, const char *op, const char *message, const char *title,
                      UF_UI_sel_init_fn_t init, void *user_data) {
  World &w = world();
  Outcome res;
  event(Event::What::DialogShown, op, message ? message : "", title ? title : "");
  Selection opened;
  opened.serial = ++w.selection_serial;
  opened.single = single;
  w.selection = opened;
  void *handle = handle_of(opened.serial);

  if (init) {
    int ok;
    {
      InCallback in;
      ok = init(handle, user_data);
    }
    if (ok == UF_UI_SEL_FAILURE) {
      // The dialog never shows; the script's answer stays for the next one.
      event(Event::What::Note, op, "the init callback failed: the dialog is not shown");
      w.selection.reset();
      event(Event::What::Answered, op, "cancel (not shown)", std::to_string(res.response));
      return res;
    }
  }

  DialogPrompt prompt;
  prompt.text = message ? message : "";
  prompt.title = title ? title : "";
  prompt.refusal = [](const Object &o) { return refusal_of(o); };
  std::optional<Answer> a =
      next_answer(single ? Answer::Dialog::Single : Answer::Dialog::Class, op, &prompt);
  bool aborted = !a, closed = false, closed_by_callback = false;
  int unused = 0;
  std::vector<tag_t> &out = res.objects;
  std::unordered_set<tag_t> chosen;  // the tags in out: a pick is checked in constant time
  if (a) {
    for (const std::string &pick : a->picks) {
      if (closed) {
        ++unused;
        continue;
      }
      if (pick == "#null") {
        if (single) {
          scenario_error(
              answer_place(*a) + ": a null tag cannot be picked in a single selection dialog", 0);
          aborted = true;
          break;
        }
        out.push_back(NULL_TAG);
        event(Event::What::Picked, op, "#null");
        continue;
      }
      bool deselect = !pick.empty() && pick[0] == '-';
      std::string name = deselect ? pick.substr(1) : pick;
      Object *o = find_by_name(name);
      if (!o) {
        scenario_error(
            answer_place(*a) + ": pick of '" + name + "': the part has no object of that name", 0);
        aborted = true;
        break;
      }
      tag_t t = o->tag;
      const bool selected = chosen.count(t) != 0;
      if (deselect) {
        if (!selected) {
          scenario_error(answer_place(*a) + ": deselect of '" + name + "', which is not selected",
                         0);
          aborted = true;
          break;
        }
        out.erase(std::find(out.begin(), out.end(), t));
        chosen.erase(t);
        set_highlight(t, false);
        event(Event::What::Deselected, op, name);
        if (report_selection(NULL_TAG, t)) closed = closed_by_callback = true;
        continue;
      }
      if (selected) {
        event(Event::What::Refused, op, name, "already selected");
        continue;
      }
      if (const char *why = refusal_of(*o)) {
        event(Event::What::Refused, op, name, why);
        continue;
      }
      set_highlight(t, true);
      out.push_back(t);
      chosen.insert(t);
      event(Event::What::Picked, op, name);
      if (report_selection(t, NULL_TAG)) closed = closed_by_callback = true;
      if (single) closed = true;  // one pick closes the single dialog
    }
  }
  if (unused)
    event(Event::What::Note, op,
          std::to_string(unused) + " scripted picks not used: the dialog had closed");

  bool dropped = aborted;  // back and cancel drop the selection
  if (aborted)
    res.response = UF_UI_SEL_CANCEL;
  else if (a->raw)
    res.response = *a->raw;
  else if (single && !out.empty())
    res.response = UF_UI_SEL_OBJECT_SELECTED;
  else if (closed_by_callback || a->action == "ok")
    res.response = UF_UI_SEL_OK;
  else {
    res.response = a->action == "back" ? UF_UI_SEL_BACK : UF_UI_SEL_CANCEL;
    dropped = true;
  }
  if (dropped) {
    for (tag_t t : out)
      if (t) set_highlight(t, false);
    out.clear();
  }
  if (single && a) {
    if (a->point) res.cursor = *a->point;
    if (!out.empty() && find(out[0])->kind == Kind::View) res.view = out[0];
  }
  w.selection.reset();

  std::string summary = aborted ? "cancel" : action_text(*a);
  if (closed_by_callback) summary += " (closed by the selection callback)";
  summary += ", " + std::to_string(out.size()) + " selected";
  event(Event::What::Answered, op, summary, std::to_string(res.response));
  return res;
}

// The arguments a selection dialog acts on: its texts, its scope, the init
// callback it calls and the user data it hands that callback.
TraceValues dialog_args(const char *message, const char *title, int scope, UF_UI_sel_init_fn_t init,
                        void *user_data) {
  TraceValue init_name = fn_arg(init);  // pointers are numbered in parameter order
  TraceValue data_name = ptr_arg(user_data);
  return trace_values(text_value(message), text_value(title), int_value(scope),
                      std::move(init_name), std::move(data_name));
}

// A selection handle as the trace names it: the dialog it was handed out for.
TraceValue handle_arg(void *handle) {
  uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  uintptr_t base = reinterpret_cast<uintptr_t>(handle_of(0));
  if (v > base && v - base <= world().selection_serial)
    return named(TraceWord::Selection, int_value(static_cast<long long>(v - base)));
  return handle ? word_value("unknown handle") : null_value();
}

TraceValue list_arg(const std::vector<tag_t> &tags) {
  TraceValues items;
  items.reserve(tags.size());
  for (tag_t t : tags) items.push_back(tag_value(t));
  return group_value(TraceValue::Kind::List, std::move(items));
}

}  // namespace

extern "C" SIM_HOST int UF_UI_select_with_single_dialog(const char *message, const char *title,
                                                        int scope, UF_UI_sel_init_fn_t init_proc,
                                                        void *user_data, int *response,
                                                        tag_p_t object, double cursor[3],
                                                        tag_p_t view) {
  return guarded(
      "UF_UI_select_with_single_dialog",
      [&] { return dialog_args(message, title, scope, init_proc, user_data); },
      [&]() -> int {
        if (world().in_callback)
          return misuse("selection dialog opened from inside a selection callback",
                        kDialogInCallback);
        if (!response || !object || !cursor || !view) return kBadArgument;
        if (int bad = check_text(message, UF_UI_MAX_STRING_LEN, "the cue")) return bad;
        if (int bad = check_text(title, UF_UI_MAX_STRING_LEN, "the title")) return bad;
        Outcome r = run_selection(true, "UF_UI_select_with_single_dialog", message, title,
                                  init_proc, user_data);
        *response = r.response;
        *object = r.objects.empty() ? NULL_TAG : r.objects[0];
        for (int k = 0; k < 3; ++k) cursor[k] = r.cursor[k];
        *view = r.view;
        trace_out(named(TraceWord::Response, int_value(*response)),
                  named(TraceWord::Object, tag_value(*object)));
        return 0;
      });
}

extern "C" SIM_HOST int UF_UI_select_with_class_dialog(const char *message, const char *title,
                                                       int scope, UF_UI_sel_init_fn_t init_proc,
                                                       void *user_data, int *response, int *count,
                                                       tag_p_t *objects) {
  return guarded(
      "UF_UI_select_with_class_dialog",
      [&] { return dialog_args(message, title, scope, init_proc, user_data); },
      [&]() -> int {
        if (world().in_callback)
          return misuse("selection dialog opened from inside a selection callback",
                        kDialogInCallback);
        if (!response || !count || !objects) return kBadArgument;
        if (int bad = check_text(message, UF_UI_MAX_STRING_LEN, "the cue")) return bad;
        if (int bad = check_text(title, UF_UI_MAX_STRING_LEN, "the title")) return bad;
        Outcome r = run_selection(false, "UF_UI_select_with_class_dialog", message, title,
                                  init_proc, user_data);
        *response = r.response;
        *count = static_cast<int>(r.objects.size());
        *objects = nullptr;
        if (!r.objects.empty()) {
          tag_t *arr = static_cast<tag_t *>(
              allocate(r.objects.size(), sizeof(tag_t), "UF_UI_select_with_class_dialog"));
          std::copy(r.objects.begin(), r.objects.end(), arr);
          *objects = arr;
        }
        trace_out(named(TraceWord::Response, int_value(*response)), list_arg(r.objects));
        return 0;
      });
}

extern "C" SIM_HOST int UF_UI_set_sel_mask(UF_UI_selection_p_t select, int action, int num,
                                           UF_UI_mask_p_t mask_triples) {
  auto args = [&] {
    TraceValues a = trace_values(handle_arg(select), int_value(action), int_value(num));
    if (!mask_triples) {
      a.push_back(null_value());
      return a;
    }
    TraceValues triples;
    for (int i = 0; i < num && i < 16; ++i)
      triples.push_back(group_value(TraceValue::Kind::Record,
                                    trace_values(int_value(mask_triples[i].object_type),
                                                 int_value(mask_triples[i].object_subtype),
                                                 int_value(mask_triples[i].solid_type))));
    if (num > 16) triples.push_back(word_value("..."));
    a.push_back(group_value(TraceValue::Kind::List, std::move(triples)));
    return a;
  };
  return guarded("UF_UI_set_sel_mask", args, [&]() -> int {
    Selection *s = selection_of(select);
    if (!s) return kBadSelection;
    if (action != UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC || num < 0 || (num > 0 && !mask_triples))
      return kBadArgument;
    s->mask.assign(mask_triples, mask_triples + num);
    s->mask_set = true;
    return 0;
  });
}

extern "C" SIM_HOST int UF_UI_set_sel_procs(UF_UI_selection_p_t select,
                                            UF_UI_sel_filter_fn_t filter_proc,
                                            UF_UI_sel_cb_fn_t sel_cb, void *user_data) {
  auto args = [&] {
    TraceValue filter_name = fn_arg(filter_proc);  // numbered in parameter order
    TraceValue cb_name = fn_arg(sel_cb);
    TraceValue data_name = ptr_arg(user_data);
    return trace_values(handle_arg(select), std::move(filter_name), std::move(cb_name),
                        std::move(data_name));
  };
  return guarded("UF_UI_set_sel_procs", args, [&]() -> int {
    Selection *s = selection_of(select);
    if (!s) return kBadSelection;
    s->filter = filter_proc;
    s->sel_cb = sel_cb;
    s->user_data = user_data;
    return 0;
  });
}

extern "C" SIM_HOST int UF_UI_set_cursor_view(int cursor_view) {
  return guarded(
      "UF_UI_set_cursor_view", [&] { return trace_values(int_value(cursor_view)); },
      [&]() -> int {
        world().cursor_view = cursor_view;
        return 0;
      });
}
