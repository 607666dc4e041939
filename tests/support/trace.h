// Reading the simulated host's call trace from a test that ran the library
// in-process: each call with its arguments and outputs as the trace's
// values (sim/trace.h), the dialog a callback's call was made in, and its
// number among the calls the fault plan can fail. Compare values with
// values (the makers below take UTF-8 texts); Describe writes a call out
// for a failure message.
#ifndef QUORNE_TESTS_SUPPORT_TRACE_H
#define QUORNE_TESTS_SUPPORT_TRACE_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "sim/trace.h"

namespace quorne_test {

struct Call {
  std::string op;
  sim::TraceValues args;  // in parameter order
  sim::TraceValues outs;  // what the call handed back, if it got that far
  int result = 0;
  bool injected = false;  // failed by the fault plan
  int depth = 0;          // 1: made from inside a selection dialog's callback
  std::string within;     // depth 1: the dialog whose callback made it
  int dialog = 0;         // depth 1: that dialog's number among the
                          // selection dialogs opened, from 1
  int number = 0;         // among the calls the fault plan can fail, from 1;
                          // 0: not one of them
  size_t index = 0;       // place in the whole trace
};

// The calls of the world's trace, in order.
std::vector<Call> TracedCalls();

// The call written back as text (UTF-8), for messages: "#12 op(args) -> outs".
std::string Describe(const Call &call);

// Values as the trace holds them. Text takes UTF-8 and holds code page 932.
sim::TraceValue Int(long long v);
sim::TraceValue Number(double v);
sim::TraceValue Tag(unsigned long long t);
sim::TraceValue Text(const std::string &utf8);
sim::TraceValue Word(const std::string &w);
sim::TraceValue Null();
sim::TraceValue Tuple(sim::TraceValues items);
sim::TraceValue List(sim::TraceValues items);
sim::TraceValue Record(sim::TraceValues items);
sim::TraceValue Range(sim::TraceValue from, sim::TraceValue to);
sim::TraceValue Point(double x, double y, double z);
sim::TraceValue Named(sim::TraceWord label, sim::TraceValue v);
// v without the words around it: the tag of "tag 40017", the number of "mark 2".
sim::TraceValue Bare(sim::TraceValue v);

}  // namespace quorne_test

namespace sim {
// For gtest's messages: the value as the trace's text, in UTF-8.
void PrintTo(const TraceValue &v, std::ostream *os);
}  // namespace sim

#endif
