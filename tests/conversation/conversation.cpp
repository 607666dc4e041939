#include "tests/conversation/conversation.h"

#include "sim/text/cp932.h"
#include "sim/world.h"

namespace conversation {

namespace {

bool IsSelectionDialog(const std::string &op) {
  return op == "UF_UI_select_with_single_dialog" || op == "UF_UI_select_with_class_dialog";
}

// Calls at(i) for each index of the text outside quotes and brackets,
// until at answers true; returns that index, or npos.
template <typename At>
size_t FindAtTopLevel(const std::string &text, At at) {
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      quoted = c != '"';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    } else if (depth == 0 && at(i)) {
      return i;
    }
  }
  return std::string::npos;
}

// Where the traced text's outputs start: its top-level " -> " (or a
// leading "-> " when there are no arguments); npos when it has none.
size_t OutputsAt(const std::string &text, size_t &skip) {
  if (text.compare(0, 3, "-> ") == 0) {
    skip = 3;
    return 0;
  }
  skip = 4;
  return FindAtTopLevel(text, [&](size_t i) { return text.compare(i, 4, " -> ") == 0; });
}

}  // namespace

std::vector<std::string> SplitTop(const std::string &text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t from = 0;
  FindAtTopLevel(text, [&](size_t i) {
    if (i < from || text[i] != ',' || i + 1 >= text.size() || text[i + 1] != ' ') return false;
    out.push_back(text.substr(from, i - from));
    from = i + 2;
    return false;
  });
  out.push_back(text.substr(from));
  return out;
}

std::vector<Call> TracedCalls() {
  std::vector<Call> out;
  std::string dialog;  // the latest top-level selection dialog
  int dialogs = 0;
  const std::vector<sim::TraceEntry> &trace = sim::world().trace;
  for (size_t i = 0; i < trace.size(); ++i) {
    const sim::TraceEntry &e = trace[i];
    Call c;
    c.op = e.op;
    c.result = e.result;
    c.depth = e.depth;
    c.index = i;
    std::string text = sim::cp932_to_utf8_lossy(sim::call_text(e));
    size_t skip = 0;
    size_t at = OutputsAt(text, skip);
    c.args = SplitTop(text.substr(0, at));
    if (at != std::string::npos) c.outs = SplitTop(text.substr(at + skip));
    if (e.depth == 0 && IsSelectionDialog(e.op)) {
      dialog = e.op;
      ++dialogs;
    }
    if (e.depth > 0) {
      c.within = dialog;
      c.dialog = dialogs;
    }
    out.push_back(c);
  }
  return out;
}

bool Fits(const Site &site, const Call &call, Bindings &bound, std::string &why) {
  if (call.op != site.op) return false;
  if (call.depth != site.depth || (site.depth > 0 && call.within != site.within)) {
    why = "made elsewhere than " + std::string(site.where);
    return false;
  }
  if (call.args.size() != site.args.size()) {
    why = std::to_string(call.args.size()) + " arguments where " + site.where + " has " +
          std::to_string(site.args.size());
    return false;
  }
  Bindings trial = bound;
  for (size_t k = 0; k < site.args.size(); ++k) {
    const std::string &want = site.args[k], &got = call.args[k];
    if (want == "*") continue;
    if (want == "@dialog") {
      if (got != "selection " + std::to_string(call.dialog)) {
        why = "argument " + std::to_string(k) + " is " + got + ", not the open dialog's handle";
        return false;
      }
      continue;
    }
    if (!want.empty() && want[0] == '$') {
      if (got == "NULL") {
        why = "argument " + std::to_string(k) + " (" + want + ") is NULL";
        return false;
      }
      auto it = trial.find(want);
      if (it != trial.end() && it->second != got) {
        why =
            "argument " + std::to_string(k) + " is " + got + ", but " + want + " was " + it->second;
        return false;
      }
      for (const auto &b : trial)
        if (b.first != want && b.second == got) {
          why = "argument " + std::to_string(k) + " (" + want + ") is " + b.first + "'s pointer";
          return false;
        }
      trial[want] = got;
      continue;
    }
    if (got != want) {
      why =
          "argument " + std::to_string(k) + " is " + got + " where " + site.where + " has " + want;
      return false;
    }
  }
  bound = trial;
  return true;
}

std::string Describe(const Call &call) {
  std::string s = "#" + std::to_string(call.index) + " " + call.op + "(";
  for (size_t k = 0; k < call.args.size(); ++k) s += (k ? ", " : "") + call.args[k];
  s += ")";
  if (!call.outs.empty()) {
    s += " ->";
    for (const std::string &o : call.outs) s += " " + o;
  }
  if (call.depth) s += " [in " + call.within + "]";
  return s;
}

}  // namespace conversation
