// Taking answers off the dialog script, in order.
#include "sim/ugopenint/script.h"

#include "sim/gate.h"

namespace sim {

const char *dialog_name(Answer::Dialog kind) {
  switch (kind) {
    case Answer::Dialog::Point:
      return "point";
    case Answer::Dialog::Menu:
      return "menu";
    case Answer::Dialog::Single:
      return "single selection";
    case Answer::Dialog::Class:
      return "class selection";
  }
  // Reached only by a value outside the enumerators. With no default label, a compiler can warn
  // when a new kind lacks a case.
  return "?";
}

std::optional<Answer> next_answer(Answer::Dialog kind, const char *op, const DialogPrompt *prompt) {
  World &w = world();
  // An answer source takes full precedence: while one is set, the script is neither read nor
  // shortened, even if the source gives no answer.
  if (w.answer_source) {
    // The caller's prompt is const, so the kind is set on a copy.
    DialogPrompt shown = prompt ? *prompt : DialogPrompt{};
    shown.dialog = kind;
    std::optional<Answer> a = w.answer_source(shown);
    if (a && a->dialog != kind) {
      scenario_error(std::string("the answer source answered a ") + dialog_name(a->dialog) +
                         " dialog, but a " + dialog_name(kind) + " dialog opened: it is cancelled",
                     0);
      return std::nullopt;
    }
    // A raw answer skips this test because its number, not its action, decides the response.
    if (a && !a->raw && a->action != "ok" && a->action != "back" && a->action != "cancel") {
      scenario_error(
          "the answer source gave unknown action '" + a->action + "': the dialog is cancelled", 0);
      return std::nullopt;
    }
    return a;
  }
  if (w.script.empty()) {
    event(Event::What::ScriptEnd, op, "the script has no more answers: the dialog is cancelled");
    return std::nullopt;
  }
  // The answer is removed before it is checked, so a bad one cannot block later dialogs. With a
  // menu answer followed by a point answer, a first point dialog is cancelled and a second one
  // gets the point answer.
  Answer a = w.script.front();
  w.script.pop_front();
  if (a.dialog != kind) {
    scenario_error("answer script[" + std::to_string(a.line) + "] is for a " +
                       dialog_name(a.dialog) + " dialog, but a " + dialog_name(kind) +
                       " dialog opened: it is cancelled",
                   0);
    return std::nullopt;
  }
  if (!a.raw && a.action != "ok" && a.action != "back" && a.action != "cancel") {
    scenario_error("answer script[" + std::to_string(a.line) + "] has unknown action '" + a.action +
                       "': the dialog is cancelled",
                   0);
    return std::nullopt;
  }
  return a;
}

// The wording follows the world's current answer source, not the answer itself, so call it while
// the source that gave the answer is still set.
std::string answer_place(const Answer &a) {
  return world().answer_source ? "the answer typed"
                               : "answer script[" + std::to_string(a.line) + "]";
}

std::string action_text(const Answer &a) {
  return a.raw ? "raw " + std::to_string(*a.raw) : a.action;
}

}  // namespace sim
