// The design's call sites, matched against the host conversation as the
// simulated host traced it (tests/support/trace.h): each site fixes some
// arguments of its call as values, leaves others to the order checks, and
// names the pointers that must stay the same from call to call.
#ifndef QUORNE_TESTS_CONVERSATION_CONVERSATION_H
#define QUORNE_TESTS_CONVERSATION_CONVERSATION_H

#include <map>
#include <string>
#include <vector>

#include "tests/support/trace.h"

namespace conversation {

using quorne_test::Call;

// What a site wants of one argument: any value (an argument the relational
// checks see to, or a tag), this value, one pointer kept the same at every
// use of a name (never NULL, never the pointer of another name), or the
// handle of the enclosing dialog.
struct Want {
  enum class What { Any, Value, Pointer, Dialog } what = What::Any;
  sim::TraceValue value;  // Value
  std::string name;       // Pointer: "$NAME"
};
Want Any();
Want Is(sim::TraceValue v);
Want Same(const std::string &name);
Want OpenDialog();

// One call site of the design: the operation, where the design makes it
// (depth 0 or inside a callback of the dialog named in within), and what
// each argument must be.
struct Site {
  const char *op;
  const char *where;  // the design's name for the site, for messages
  int depth;
  const char *within;  // depth 1: the enclosing dialog; else ""
  std::vector<Want> args;
};

// Pointer identities bound so far, by name.
using Bindings = std::map<std::string, sim::TraceValue>;

// True when the call fits the site; binds the site's names as it goes
// (only when it fits). why says what differs when it does not.
bool Fits(const Site &site, const Call &call, Bindings &bound, std::string &why);

}  // namespace conversation

#endif
