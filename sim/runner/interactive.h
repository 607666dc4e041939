// The dialogs asked at a terminal instead of from the script: each dialog's
// title and cue, its current or default values and, in the selection
// dialogs, what can be picked; the person types the answer, and whatever
// cannot be an answer is asked again with a hint.
#ifndef QUORNE_SIM_RUNNER_INTERACTIVE_H
#define QUORNE_SIM_RUNNER_INTERACTIVE_H

#include <iosfwd>

#include "sim/world.h"

namespace sim {

// A person at a terminal: where the dialogs are shown and answers read.
struct Terminal {
  std::istream &in;
  std::ostream &out;
  bool echo = false;        // write each line read back after its prompt, so
                            // that answers piped in show as if typed
  size_t shown_events = 0;  // the world's events written so far
  bool ended = false;       // the input has ended: every dialog is cancelled
  int answers = 0;          // answers given so far
};

// Makes w's dialogs ask at t instead of taking the script's answers. t must
// outlive the run.
void install_terminal_answers(World &w, Terminal &t);

// Writes what happened since the last dialog and has not been shown yet:
// picks, refusals, message boxes, the status line, answers.
void show_new_events(const World &w, Terminal &t);

}  // namespace sim

#endif
