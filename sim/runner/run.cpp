// The host's side of a user function's life: load, ufusr, ask to unload,
// unload.
#include "sim/runner/run.h"

#include <exception>

#include "host/ufusr.h"
#include "sim/host_api.h"
#include "sim/runner/module.h"
#include "sim/scenario/scenario.h"

namespace sim {

std::string base_name(const std::string &path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

RunInfo run_scenario(const std::string &scenario_path, const std::string &module_path,
                     const std::function<void(World &)> &prepare) {
  RunInfo info;
  info.scenario_name = base_name(scenario_path);
  // Without its extension, so that quorne.so and quorne.dll read the same.
  info.module_name = base_name(module_path);
  const auto dot = info.module_name.rfind('.');
  if (dot != std::string::npos && dot > 0) info.module_name.erase(dot);
  try {
    reset_world();
    const scenario::Scenario s = scenario::read_file(scenario_path);
    info.description = s.description;
    try {
      scenario::apply(s, world());
    } catch (const scenario::ScenarioError &) {
      throw;
    } catch (const std::exception &e) {
      throw scenario::ScenarioError("part", e.what());
    }
    info.loaded = world().objects;
    info.loaded_prefs = world().prefs;
  } catch (const scenario::ScenarioError &e) {
    info.exit_code = kExitScenario;
    info.error = e.what();
    return info;
  } catch (const std::exception &e) {
    // Nothing else is expected to throw here; whatever did, it was this
    // scenario that made it.
    info.exit_code = kExitScenario;
    info.error = std::string("cannot read the scenario: ") + e.what();
    return info;
  }

  try {
    if (prepare) prepare(world());
    Module m;
    std::string error;
    if (!load_module(module_path, m, error)) {
      info.exit_code = kExitModule;
      info.error = error;
      return info;
    }
    auto entry = reinterpret_cast<ufusr_fn_t>(module_entry(m, "ufusr", error));
    auto ask_unload = reinterpret_cast<ufusr_ask_unload_fn_t>(module_entry(m, "ufusr_ask_unload", error));
    if (!entry || !ask_unload) {
      unload_module(m, error);
      info.exit_code = kExitModule;
      info.error = error;
      return info;
    }
    char param[1] = {'\0'};
    int retcod = 0;
    entry(param, &retcod, 0);
    user_function_returned();
    info.unload_answer = ask_unload();
    if (info.unload_answer == UF_UNLOAD_IMMEDIATELY) {
      info.unloaded = unload_module(m, info.unload_error);
      info.resident_after = info.unloaded && module_resident(m.path);
    }
    // Any other answer keeps the module until the process ends, as a host
    // keeps it until its session ends.
  } catch (const std::exception &e) {
    info.exit_code = kExitInternal;
    info.error = std::string("the runner failed: ") + e.what();
    return info;
  }

  if (world().misuses > 0 || !leaks().empty()) info.exit_code = kExitMisuse;
  return info;
}

}  // namespace sim
