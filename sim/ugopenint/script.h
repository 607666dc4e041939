// The dialog script: the next scripted answer for a dialog that opens.
#ifndef QUORNE_SIM_UGOPENINT_SCRIPT_H
#define QUORNE_SIM_UGOPENINT_SCRIPT_H

#include <optional>

#include "sim/world.h"

namespace sim {

// The answer for a dialog of kind opened by op. When the script has run
// out (a ScriptEnd event) or its next answer is for another kind of dialog
// (a scenario error; that answer is used up), answers nothing: the dialog
// then answers Cancel. With an answer source in the world, the answer is
// the source's, asked with prompt (or with the kind alone when null).
std::optional<Answer> next_answer(Answer::Dialog kind, const char *op,
                                  const DialogPrompt *prompt = nullptr);

const char *dialog_name(Answer::Dialog kind);

// Where an answer came from, for a scenario error about it: "answer
// script[3]", or "the answer typed" when an answer source gave it.
std::string answer_place(const Answer &a);

// Formats the scripted action: "ok", "back", "cancel", or "raw N".
std::string action_text(const Answer &a);

}  // namespace sim

#endif
