// The host conversation as the simulated host traced it: each call with
// its arguments and outputs split into their own texts (UTF-8), so that a
// test can compare them one by one with what the design fixes.
#ifndef QUORNE_TESTS_CONVERSATION_CONVERSATION_H
#define QUORNE_TESTS_CONVERSATION_CONVERSATION_H

#include <map>
#include <string>
#include <vector>

namespace conversation {

struct Call {
  std::string op;
  std::vector<std::string> args;  // in parameter order
  std::vector<std::string> outs;  // what the call handed back, if traced
  int result = 0;
  int depth = 0;       // 1: made from inside a dialog's callback
  std::string within;  // depth 1: the dialog whose callback made it
  int dialog = 0;      // depth 1: that dialog's number among the
                       // selection dialogs opened, from 1
  size_t index = 0;    // place in the whole trace
};

// Splits a traced list at its top-level ", ": not inside quotes or brackets.
std::vector<std::string> SplitTop(const std::string &text);

// The calls of the world's trace, in order.
std::vector<Call> TracedCalls();

// One call site of the design: the operation, where the design makes it
// (depth 0 or inside a callback of the dialog named in within), and what
// each argument must be. An expected argument is the text itself; "*" is
// any text (an argument the relational checks see to, or a tag); "$NAME"
// is one pointer kept the same at every use, never NULL and never the
// pointer of another NAME; "@dialog" is the handle of the enclosing dialog.
struct Site {
  const char *op;
  const char *where;  // the design's name for the site, for messages
  int depth;
  const char *within;  // depth 1: the enclosing dialog; else ""
  std::vector<std::string> args;
};

// Pointer identities bound so far.
using Bindings = std::map<std::string, std::string>;

// True when the call fits the site; binds the site's $NAMEs as it goes
// (only when it fits). why says what differs when it does not.
bool Fits(const Site &site, const Call &call, Bindings &bound, std::string &why);

// The call written back as text, for messages.
std::string Describe(const Call &call);

}  // namespace conversation

#endif
