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
std::string menu_value(int k, int ints[], double reals[], int types[], bool integer_slot) {
  if (types[k] != 0 && types[k] != 1) return "?";
  if ((types[k] == 0) != integer_slot) return "-";
  return integer_slot ? std::to_string(ints[k]) : number_text(reals[k]);
}

// The values the menu shows or hands back, one array of each kind, each
// slot the menu does not read written as "-".
std::string menu_values(int count, int ints[], double reals[], int types[]) {
  if (!ints || !reals || !types) return "NULL, NULL";
  int n = count < 0 ? 0 : count > UF_UI_MENU_MAX_ITEMS ? UF_UI_MENU_MAX_ITEMS : count;
  std::string i = "[", r = "[";
  for (int k = 0; k < n; ++k) {
    i += (k ? ", " : "") + menu_value(k, ints, reals, types, true);
    r += (k ? ", " : "") + menu_value(k, ints, reals, types, false);
  }
  return i + "], " + r + "]";
}

// Every argument of a menu: title, labels, count, values, types. Only as
// many items as the menu can show are read, and a label only within its field.
std::string menu_args(const char *title, char labels[][UF_UI_MENU_LABEL_SIZE], int count,
                      int ints[], double reals[], int types[]) {
  int n = count < 0 ? 0 : count > UF_UI_MENU_MAX_ITEMS ? UF_UI_MENU_MAX_ITEMS : count;
  std::string a = text_arg(title) + ", ";
  if (labels) {
    a += "[";
    for (int k = 0; k < n; ++k) {
      const void *z = std::memchr(labels[k], '\0', UF_UI_MENU_LABEL_SIZE);
      a += (k ? ", " : "") + (z ? text_arg(labels[k]) : std::string("unterminated"));
    }
    a += "]";
  } else {
    a += "NULL";
  }
  a += ", " + std::to_string(count) + ", ";
  if (types) {
    a += menu_values(count, ints, reals, types) + ", [";
    for (int k = 0; k < n; ++k) a += (k ? ", " : "") + std::to_string(types[k]);
    a += "]";
  } else {
    a += "NULL, NULL, NULL";
  }
  return a;
}

}  // namespace

extern "C" SIM_HOST int uc1616(const char *cue, int mode[2], int display, double point[3]) {
  auto args = [&] {
    std::string a = text_arg(cue) + ", ";
    a += mode ? "mode (" + std::to_string(mode[0]) + ", " + std::to_string(mode[1]) + ")" : "NULL";
    return a + ", " + std::to_string(display) + ", " + vec_arg(point, 3);
  };
  return guarded("uc1616", args, [&]() -> int {
    if (world().in_callback)
      return misuse("point dialog opened from inside a selection callback", kDialogInCallback);
    if (!point || !cue) return kBadArgument;
    if (int bad = check_text(cue, UF_UI_MAX_STRING_LEN, "the cue")) return bad;
    event(Event::What::DialogShown, "uc1616", cue, "default " + vec_arg(point, 3));
    DialogPrompt prompt;
    prompt.text = cue;
    for (int k = 0; k < 3; ++k) prompt.point[k] = point[k];
    std::optional<Answer> a = next_answer(Answer::Dialog::Point, "uc1616", &prompt);
    int response = UF_UI_CANCEL;
    std::string summary = "cancel";
    if (a) {
      if (a->point && (a->raw || a->action == "ok"))
        for (int k = 0; k < 3; ++k) point[k] = (*a->point)[k];
      if (a->raw)
        response = *a->raw;
      else if (a->action == "ok")
        response = UF_UI_POINT_PICKED;
      else if (a->action == "back")
        response = UF_UI_BACK;
      summary = action_text(*a);
      if (a->raw || a->action == "ok")
        summary += a->point ? " " + vec_arg(point, 3) : " (default kept)";
    }
    event(Event::What::Answered, "uc1616", summary, std::to_string(response));
    trace_out(vec_arg(point, 3));
    return response;
  });
}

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
          if (!std::memchr(labels[k], '\0', UF_UI_MENU_LABEL_SIZE))
            return misuse("menu label " + std::to_string(k) + " fills its 16 bytes unterminated",
                          kBadArgument);
          if (int bad = check_text(labels[k], 0, ("menu label " + std::to_string(k)).c_str()))
            return bad;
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
          if (bad) a.reset();
        }
        if (a) {
          // The user types the values in, then presses a button: the edits are
          // in the arrays whichever button it is.
          summary = action_text(*a);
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
        if (tracing()) trace_out(menu_values(count, ints, reals, types));
        return response;
      });
}
