/*
 * Matches one traced call against one call site and builds the wants that a site's arguments are
 * written with. Fits compares the operation, the place and the argument count before the arguments
 * themselves, and stops at the first difference. The caller passes the same Bindings from call to
 * call, so a pointer bound by one call restricts what later calls may hand over.
 */
#include "tests/conversation/conversation.h"

#include <utility>

#include "sim/text/cp932.h"

namespace conversation {

namespace {

// For messages only: Fits compares the TraceValues themselves, so a lossy conversion cannot make
// two values match.
std::string Shown(const sim::TraceValue &v) { return sim::cp932_to_utf8_lossy(sim::trace_text(v)); }

}  // namespace

Want Any() { return Want{}; }
Want Is(sim::TraceValue v) { return Want{Want::What::Value, std::move(v), ""}; }
Want Same(const std::string &name) { return Want{Want::What::Pointer, sim::TraceValue(), name}; }
Want OpenDialog() { return Want{Want::What::Dialog, sim::TraceValue(), ""}; }

bool Fits(const Site &site, const Call &call, Bindings &bound, std::string &why) {
  // Leaves why untouched, so a caller trying site after site can tell another operation from a
  // near miss.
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
  // Names are bound in a copy: a call refused at a later argument leaves bound as it was for the
  // next site tried.
  Bindings trial = bound;
  for (size_t k = 0; k < site.args.size(); ++k) {
    const Want &want = site.args[k];
    const sim::TraceValue &got = call.args[k];
    const std::string arg = "argument " + std::to_string(k);
    switch (want.what) {
      case Want::What::Any:
        break;
      case Want::What::Dialog:
        if (got != quorne_test::Named(sim::TraceWord::Selection, quorne_test::Int(call.dialog))) {
          why = arg + " is " + Shown(got) + ", not the open dialog's handle";
          return false;
        }
        break;
      case Want::What::Pointer: {
        if (got.kind != sim::TraceValue::Kind::Pointer) {
          why = arg + " (" + want.name + ") is " + Shown(got) + ", no pointer kept";
          return false;
        }
        auto it = trial.find(want.name);
        if (it != trial.end() && it->second != got) {
          why = arg + " is " + Shown(got) + ", but " + want.name + " was " + Shown(it->second);
          return false;
        }
        // Two names may not share a pointer: once $record holds one, $ClassInit is refused the
        // same one.
        for (const auto &b : trial)
          if (b.first != want.name && b.second == got) {
            why = arg + " (" + want.name + ") is " + b.first + "'s pointer";
            return false;
          }
        trial[want.name] = got;
        break;
      }
      case Want::What::Value:
        if (got != want.value) {
          why = arg + " is " + Shown(got) + " where " + site.where + " has " + Shown(want.value);
          return false;
        }
        break;
    }
  }
  bound = trial;
  return true;
}

}  // namespace conversation
