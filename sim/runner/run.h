// One run of a user-function module on one scenario: the world filled from
// the scenario, the module loaded, ufusr and ufusr_ask_unload called, the
// module unloaded when it asks to be, and what happened kept for printing.
#ifndef QUORNE_SIM_RUNNER_RUN_H
#define QUORNE_SIM_RUNNER_RUN_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/world.h"

namespace sim {

// Exit codes of quorne-sim.
enum ExitCode : int {
  kExitOk = 0,        // the run finished cleanly
  kExitInternal = 1,  // the runner itself failed
  kExitScenario = 2,  // bad command line, or a malformed scenario
  kExitModule = 3,    // the module cannot be loaded or lacks an entry point
  kExitMisuse = 4,    // the run finished, but misuse was flagged or host
                      // arrays were left unreleased
};

// An object of the part as loaded, kept as small as the comparison after
// the run needs: the fields the transcript names a change of, and a digest
// of all the others (a part of a million arcs is not copied whole).
struct LoadedObject {
  tag_t tag = 0;
  Kind kind = Kind::Other;
  int color = 1;
  bool alive = true;
  bool highlighted = false;
  std::string name;          // code page 932
  std::uint64_t digest = 0;  // object_digest() of the object as loaded
};

// A digest of every field of an object but its tag, colour, highlight,
// liveness and name, so that any other change shows as a different value.
std::uint64_t object_digest(const Object &o);
LoadedObject loaded_object(const Object &o);

struct RunInfo {
  std::string scenario_name;    // the file's base name, as transcripts show it
  std::string description;      // UTF-8, from the scenario
  bool typed = false;           // answered at a terminal, not by the script
  std::string module_name;      // the module's base name, without extension
  int unload_answer = 0;        // what ufusr_ask_unload answered
  bool unloaded = false;        // the module was unloaded after the run
  bool resident_after = false;  // still mapped after the unload (a fault)
  std::string unload_error;
  std::vector<LoadedObject> loaded;  // the part's objects as loaded, by tag
  Prefs loaded_prefs;                // the part's preferences as loaded
  int exit_code = kExitOk;
  std::string error;                // for kExitScenario and kExitModule
  std::vector<std::string> errors;  // kExitScenario: every mistake found, error first
  bool errors_stopped = false;      // reading stopped at the most it reports
};

// Resets the world, reads and applies the scenario, runs the module on it.
// Every failure ends up in info.exit_code and info.error; it throws only
// std::bad_alloc, when memory is too short even to say that it ran out.
// prepare, when given, sees the world after the scenario filled it and
// before the module runs (a test's faults, tracing, hooks).
RunInfo run_scenario(const std::string &scenario_path, const std::string &module_path,
                     const std::function<void(World &)> &prepare = nullptr);

// Base name of a path, '/' and '\' both separating.
std::string base_name(const std::string &path);

}  // namespace sim

#endif
