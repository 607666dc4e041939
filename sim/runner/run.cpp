// The host's side of a user function's life: load, ufusr, ask to unload,
// unload.
#include "sim/runner/run.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "host/ufusr.h"
#include "sim/host_api.h"
#include "sim/object_fields.h"
#include "sim/runner/module.h"
#include "sim/scenario/scenario.h"
#include "sim/text/cp932.h"

namespace sim {

std::string base_name(const std::string &path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

namespace {

// A 64-bit mix of each field in turn, a word at a time: fields, not the
// object's bytes, so that padding plays no part.
struct Digest {
  std::uint64_t h = 1469598103934665603ull;
  void word(std::uint64_t w) {
    h = (h ^ w) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  void bytes(const void *p, size_t n) {
    const auto *b = static_cast<const unsigned char *>(p);
    for (; n >= 8; b += 8, n -= 8) {
      std::uint64_t w;
      std::memcpy(&w, b, 8);
      word(w);
    }
    std::uint64_t rest = 0;
    std::memcpy(&rest, b, n);
    word(rest ^ (static_cast<std::uint64_t>(n) << 56));
  }
  void add(int v) { word(static_cast<std::uint32_t>(v)); }
  void add(unsigned v) { word(v); }
  void add(bool v) { word(v ? 1 : 0); }
  void add(double v) {
    if (v == 0) v = 0;  // a zero is a zero whatever its sign, as == has it
    std::uint64_t w;
    std::memcpy(&w, &v, sizeof w);
    word(w);
  }
  template <size_t N>
  void add(const std::array<double, N> &a) {
    for (double v : a) add(v);
  }
  template <size_t N>
  void add(const std::array<int, N> &a) {
    for (int v : a) add(v);
  }
  template <size_t N>
  void add(const double (&a)[N]) {
    for (double v : a) add(v);
  }
  void add(Kind k) { add(static_cast<int>(k)); }
  void add(const std::string &s) {
    add(static_cast<unsigned>(s.size()));
    bytes(s.data(), s.size());
  }
  void add(const std::vector<std::string> &v) {
    add(static_cast<unsigned>(v.size()));
    for (const std::string &s : v) add(s);
  }
  void add(const NotePrefs &n) {
    for_each_pref([&](const char *, auto get) { add(get(n.get())); });
  }
};

}  // namespace

std::uint64_t object_digest(const Object &o) {
  // Every field but those LoadedObject keeps itself.
  Digest d;
  for_each_field([&](const FieldInfo &f, auto get) {
    if (f.digested) d.add(get(o));
  });
  return d.h;
}

LoadedObject loaded_object(const Object &o) {
  LoadedObject l;
  l.tag = o.tag;
  l.kind = o.kind;
  l.color = o.color;
  l.alive = o.alive;
  l.highlighted = o.highlighted;
  l.name = o.name;
  l.digest = object_digest(o);
  return l;
}

namespace {

// Reads the scenario into the freshly reset world; false, with info's exit
// code and error set, when it cannot be. Memory run out is passed on.
bool read_scenario(const std::string &scenario_path, RunInfo &info) {
  try {
    reset_world();
    const scenario::Scenario s = scenario::read_file(scenario_path);
    info.description = s.description;
    try {
      scenario::apply(s, world());
    } catch (const scenario::ScenarioError &) {
      throw;
    } catch (const std::bad_alloc &) {
      throw;
    } catch (const ConverterUnavailable &) {
      throw;
    } catch (const std::exception &e) {
      throw scenario::ScenarioError("part", e.what());
    }
    info.loaded.reserve(world().objects.size());
    for (const Object &o : world().objects) info.loaded.push_back(loaded_object(o));
    info.loaded_prefs = world().prefs;
    return true;
  } catch (const scenario::ScenarioError &e) {
    info.exit_code = kExitScenario;
    info.error = e.what();
    if (const auto *all = dynamic_cast<const scenario::ScenarioErrors *>(&e)) {
      for (const scenario::ScenarioError &one : all->all()) info.errors.push_back(one.what());
      info.errors_stopped = all->stopped();
    } else {
      info.errors.push_back(info.error);
    }
  } catch (const ConverterUnavailable &e) {
    info.exit_code = kExitInternal;
    info.error = e.what();
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &e) {
    // Nothing else is expected to throw here; whatever did, it was this
    // scenario that made it.
    info.exit_code = kExitScenario;
    info.error = std::string("cannot read the scenario: ") + e.what();
  }
  return false;
}

// Loads the module, runs ufusr and asks to unload, as a host does; info
// takes how it went. Memory run out is passed on.
void run_module(const std::string &module_path, const std::function<void(World &)> &prepare,
                RunInfo &info) {
  try {
    if (prepare) prepare(world());
    Module m;
    std::string error;
    if (!load_module(module_path, m, error)) {
      info.exit_code = kExitModule;
      info.error = error;
      return;
    }
    auto entry = reinterpret_cast<ufusr_fn_t>(module_entry(m, "ufusr", error));
    auto ask_unload =
        reinterpret_cast<ufusr_ask_unload_fn_t>(module_entry(m, "ufusr_ask_unload", error));
    if (!entry || !ask_unload) {
      unload_module(m, error);
      info.exit_code = kExitModule;
      info.error = error;
      return;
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
  } catch (const ConverterUnavailable &e) {
    info.exit_code = kExitInternal;
    info.error = e.what();
    return;
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &e) {
    info.exit_code = kExitInternal;
    info.error = std::string("the runner failed: ") + e.what();
    return;
  }

  if (const char *op = world().failed_op.data(); op[0]) {
    // The host failing is no fault of the module's, nor of the scenario's.
    const std::string &what = world().failure;
    info.exit_code = kExitInternal;
    info.error = what == "out of memory"
                     ? std::string("the host ran out of memory in ") + op
                     : std::string("the host failed in ") + op + (what.empty() ? "" : ": " + what);
    return;
  }
  if (world().misuses > 0 || !leaks().empty()) info.exit_code = kExitMisuse;
}

constexpr const char *kOutOfMemoryReading = "out of memory while reading the scenario";
constexpr const char *kOutOfMemoryRunning = "out of memory while running the module";

}  // namespace

RunInfo run_scenario(const std::string &scenario_path, const std::string &module_path,
                     const std::function<void(World &)> &prepare) {
  RunInfo info;
  bool reading = true;
  try {
    // Room for the message of memory run out, made first, so that saying
    // it later takes none: the failure may come anywhere, even while the
    // scenario's mistakes are recorded.
    info.error.reserve(
        std::max(std::strlen(kOutOfMemoryReading), std::strlen(kOutOfMemoryRunning)));
    info.scenario_name = base_name(scenario_path);
    // Without its extension, so that quorne.so and quorne.dll read the same.
    info.module_name = base_name(module_path);
    const auto dot = info.module_name.rfind('.');
    if (dot != std::string::npos && dot > 0) info.module_name.erase(dot);
    if (!read_scenario(scenario_path, info)) return info;
    reading = false;
    run_module(module_path, prepare, info);
  } catch (const std::bad_alloc &) {
    // The runner's own failure: the same scenario may read, and the module
    // run, with more memory. What was recorded before it is dropped.
    info.exit_code = kExitInternal;
    info.errors.clear();
    info.errors_stopped = false;
    info.error = reading ? kOutOfMemoryReading : kOutOfMemoryRunning;
  }
  return info;
}

}  // namespace sim
