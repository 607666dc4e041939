// The point dialog (uc1616) and the menu dialog (uc1608), answered from the
// script: the picked point replaces the default offered, the menu's values
// are edited in place.
#include <cmath>
#include <cstring>

#include "host/uf_ui.h"
#include "sim/gate.h"
#include "sim/host_api.h"
#include "sim/ugopenint/script.h"

using namespace sim;

namespace {

// Item k's value as the menu shows it: from ints for an integer item, from
// reals for a real one; the other array's slot is never read.
TraceValue menu_value(int k, int ints[], double reals[], int types[], bool integer_slot) {
  // The type test comes first so that no value is read for an unknown type: type 7 would otherwise
  // pass the next test when integer_slot is false and be taken from reals.
  if (types[k] != 0 && types[k] != 1) return word_value("?");
  // Each item has a value in one list and "-" in the other. With types {0, 1}, ints {4, 9} and
  // reals {8.5, 2.5}, the integer list is [4, -] and the real list [-, 2.5].
  if ((types[k] == 0) != integer_slot) return word_value("-");
  return integer_slot ? int_value(ints[k]) : number_value(reals[k]);
}

// The values the menu shows or hands back, appended to out: one list of
// each kind, each slot the menu does not read the word "-".
void menu_values(TraceValues &out, int count, int ints[], double reals[], int types[]) {
  // Two nulls stand in for the two lists, so the caller gets the same number of values either way.
  if (!ints || !reals || !types) {
    out.push_back(null_value());
    out.push_back(null_value());
    return;
  }
  // The arguments can be formatted for a call that the dialog itself refuses, so count may be out
  // of range here. A count of -3 gives two empty lists, and one that is too large stops at
  // UF_UI_MENU_MAX_ITEMS.
  int n = count < 0 ? 0 : count > UF_UI_MENU_MAX_ITEMS ? UF_UI_MENU_MAX_ITEMS : count;
  TraceValues i, r;
  for (int k = 0; k < n; ++k) {
    i.push_back(menu_value(k, ints, reals, types, true));
    r.push_back(menu_value(k, ints, reals, types, false));
  }
  out.push_back(group_value(TraceValue::Kind::List, std::move(i)));
  out.push_back(group_value(TraceValue::Kind::List, std::move(r)));
}

// Every argument of a menu: title, labels, count, values, types. Only as
// many items as the menu can show are read, and a label only within its field.
TraceValues menu_args(const char *title, char labels[][UF_UI_MENU_LABEL_SIZE], int count,
                      int ints[], double reals[], int types[]) {
  int n = count < 0 ? 0 : count > UF_UI_MENU_MAX_ITEMS ? UF_UI_MENU_MAX_ITEMS : count;
  TraceValues a = trace_values(text_value(title));
  if (labels) {
    TraceValues shown;
    for (int k = 0; k < n; ++k) {
      // text_value gets no length, so the terminator must be found within the field first; an
      // unterminated label would be read on into the next one.
      const void *z = std::memchr(labels[k], '\0', UF_UI_MENU_LABEL_SIZE);
      shown.push_back(z ? text_value(labels[k]) : word_value("unterminated"));
    }
    a.push_back(group_value(TraceValue::Kind::List, std::move(shown)));
  } else {
    a.push_back(null_value());
  }
  // The count goes in as passed, not clamped, so that the trace shows an out of range value.
  a.push_back(int_value(count));
  if (types) {
    menu_values(a, count, ints, reals, types);
    TraceValues kinds;
    for (int k = 0; k < n; ++k) kinds.push_back(int_value(types[k]));
    a.push_back(group_value(TraceValue::Kind::List, std::move(kinds)));
  } else {
    // Without types, neither value array can be interpreted. Three nulls hold the places of the
    // integer list, the real list and the types.
    a.insert(a.end(), 3, null_value());
  }
  return a;
}

// A point as the dialog's events show it.
std::string point_text(const double *point) { return trace_text(numbers_value(point, 3)); }

}  // namespace

// The point is both input and output: it holds the default on entry and keeps it unless the answer
// supplies another. The mode and display arguments are traced but do not affect the response.
extern "C" SIM_HOST int uc1616(const char *cue, int mode[2], int display, double point[3]) {
  auto args = [&] {
    TraceValues a = trace_values(text_value(cue));
    a.push_back(mode ? named(TraceWord::Mode,
                             group_value(TraceValue::Kind::Tuple,
                                         trace_values(int_value(mode[0]), int_value(mode[1]))))
                     : null_value());
    a.push_back(int_value(display));
    a.push_back(numbers_value(point, 3));
    return a;
  };
  return guarded("uc1616", args, [&]() -> int {
    // The checks come before the first event and before next_answer, so a refused call uses up no
    // scripted answer.
    if (world().in_callback)
      return misuse("point dialog opened from inside a selection callback", kDialogInCallback);
    if (!point || !cue) return kBadArgument;
    if (int bad = check_text(cue, UF_UI_MAX_STRING_LEN, "the cue")) return bad;
    event(Event::What::DialogShown, "uc1616", cue, "default " + point_text(point));
    DialogPrompt prompt;
    prompt.text = cue;
    for (int k = 0; k < 3; ++k) prompt.point[k] = point[k];
    std::optional<Answer> a = next_answer(Answer::Dialog::Point, "uc1616", &prompt);
    // These values stand when no answer comes back, and the response also stands for the action
    // "cancel", which no branch below handles.
    int response = UF_UI_CANCEL;
    std::string summary = "cancel";
    if (a) {
      // A raw answer may change the point whatever its code: raw 7 with a point writes that point
      // and returns 7. With "back" or "cancel", a point in the answer is ignored.
      if (a->point && (a->raw || a->action == "ok"))
        for (int k = 0; k < 3; ++k) point[k] = (*a->point)[k];
      if (a->raw)
        response = *a->raw;
      else if (a->action == "ok")
        response = UF_UI_POINT_PICKED;
      else if (a->action == "back")
        response = UF_UI_BACK;
      summary = action_text(*a);
      // The text is built from the caller's array after the copy above, so it shows what the
      // caller really receives.
      if (a->raw || a->action == "ok")
        summary += a->point ? " " + point_text(point) : " (default kept)";
    }
    event(Event::What::Answered, "uc1616", summary, std::to_string(response));
    trace_out(numbers_value(point, 3));
    return response;
  });
}

// The ints and reals arrays carry the shown values in and the edited ones out. Every argument is
// checked before the dialog is shown, and every edit before one is stored, so a refused call or a
// bad edit leaves both arrays as they were.
extern "C" SIM_HOST int uc1608(const char *title, char labels[][UF_UI_MENU_LABEL_SIZE], int count,
                               int ints[], double reals[], int types[]) {
  return guarded(
      "uc1608", [&] { return menu_args(title, labels, count, ints, reals, types); },
      [&]() -> int {
        if (world().in_callback)
          return misuse("menu dialog opened from inside a selection callback", kDialogInCallback);
        if (!title || !labels || !ints || !reals || !types)
          return misuse("menu dialog given a null array", kBadArgument);
        if (count < 1 || count > UF_UI_MENU_MAX_ITEMS)
          return misuse("menu dialog of " + std::to_string(count) + " items", kBadArgument);
        if (int bad = check_text(title, UF_UI_MAX_STRING_LEN, "the title")) return bad;
        std::string shown;
        for (int k = 0; k < count; ++k) {
          // This must precede check_text and the std::string below, which take the label as a
          // plain C string.
          if (!std::memchr(labels[k], '\0', UF_UI_MENU_LABEL_SIZE))
            return misuse("menu label " + std::to_string(k) + " fills its 16 bytes unterminated",
                          kBadArgument);
          if (int bad = check_text(labels[k], 0, ("menu label " + std::to_string(k)).c_str()))
            return bad;
          // Once this loop ends, each type is 0 or 1, so the code below can treat a nonzero type
          // as real.
          if (types[k] != 0 && types[k] != 1)
            return misuse(
                "menu item " + std::to_string(k) + " has type " + std::to_string(types[k]),
                kBadArgument);
          if (k) shown += "\n";
          shown += std::string(labels[k]) + " = " +
                   (types[k] == 0 ? std::to_string(ints[k]) : number_text(reals[k]));
        }
        event(Event::What::DialogShown, "uc1608", title, shown);
        DialogPrompt prompt;
        prompt.text = title;
        for (int k = 0; k < count; ++k) {
          prompt.labels.push_back(labels[k]);
          prompt.types.push_back(types[k]);
          // Both branches convert to double, which holds a 32-bit int exactly, so an integer item
          // reaches the prompt unchanged.
          prompt.values.push_back(types[k] == 0 ? ints[k] : reals[k]);
        }
        std::optional<Answer> a = next_answer(Answer::Dialog::Menu, "uc1608", &prompt);
        int response = UF_UI_CANCEL;
        std::string summary = "cancel";
        if (a) {
          // Check every edit before applying any.
          bool bad = false;
          for (const auto &e : a->edits) {
            int k = e.first;
            if (k < 0 || k >= count) {
              scenario_error(answer_place(*a) + ": menu edit of item " + std::to_string(k) +
                                 ", but the menu has " + std::to_string(count) +
                                 " items: the dialog is cancelled",
                             0);
              bad = true;
              break;
            }
            // The cast to int further down is undefined for a value outside the int range, so that
            // is ruled out here. For an integer item, 3.0 passes and 2.5 fails the floor test; NaN
            // fails it too, as it never equals itself, and infinity fails the range test.
            if (types[k] == 0 && (e.second != std::floor(e.second) || e.second < -2147483648.0 ||
                                  e.second > 2147483647.0)) {
              scenario_error(answer_place(*a) + ": menu item " + std::to_string(k) +
                                 " takes an integer, not " + number_text(e.second) +
                                 ": the dialog is cancelled",
                             0);
              bad = true;
              break;
            }
          }
          // Dropping the answer puts a bad edit on the same path as no answer: nothing is stored,
          // the summary stays "cancel" and the response UF_UI_CANCEL.
          if (bad) a.reset();
        }
        if (a) {
          // The user types the values in, then presses a button: the edits are
          // in the arrays whichever button it is.
          summary = action_text(*a);
          // The search for ';' tells the first edit from later ones, giving the form "ok; 0 A =
          // ..., 2 B = ...".
          for (const auto &e : a->edits) {
            int k = e.first;
            if (types[k] == 0)
              ints[k] = static_cast<int>(e.second);
            else
              reals[k] = e.second;
            // The item as the user sees it: its number and its label.
            summary += (summary.find(';') == std::string::npos ? "; " : ", ") + std::to_string(k) +
                       " " + labels[k] + " = " + number_text(e.second);
          }
          if (a->raw)
            response = *a->raw;
          else if (a->action == "ok")
            response = UF_UI_OK;
          else if (a->action == "back")
            response = UF_UI_BACK;
        }
        event(Event::What::Answered, "uc1608", summary, std::to_string(response));
        // The lists are built only while tracing. They are read after the edits, so they show the
        // values handed back.
        if (tracing()) {
          TraceValues outs;
          menu_values(outs, count, ints, reals, types);
          trace_out(outs);
        }
        return response;
      });
}
