// quorne-sim: runs a user-function module in the simulated host on a
// scenario and prints what the user saw and what the part holds afterwards.
//
//   quorne-sim [--module PATH] [--json FILE] [--svg FILE] [--interactive] SCENARIO
//   quorne-sim [--module PATH] [--with-svg] --out-dir DIR SCENARIO...
//   quorne-sim --help | --version
//
// --svg draws what the command left; --interactive asks the dialogs on
// standard error and reads the answers from standard input instead of
// taking the scenario's script (its part, host and faults still count).
//
// The second form runs several scenarios in one process and writes, for
// each, DIR/<name>.txt (the transcript) and DIR/<name>.json (and with
// --with-svg DIR/<name>.svg); it prints one line per scenario with its
// exit code and exits with the highest of them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <new>
#include <streambuf>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "sim/host_api.h"
#include "sim/runner/interactive.h"
#include "sim/runner/memory_reserve.h"
#include "sim/runner/module.h"
#include "sim/runner/output_file.h"
#include "sim/runner/readback.h"
#include "sim/runner/run.h"
#include "sim/runner/svg.h"
#include "sim/runner/transcript.h"
#include "sim/text/cp932.h"
#include "sim/text/nearest.h"

namespace {

const char kUsage[] =
    "usage: quorne-sim [--module PATH] [--json FILE] [--svg FILE] [--interactive] SCENARIO\n"
    "       quorne-sim [--module PATH] [--with-svg] --out-dir DIR SCENARIO...\n"
    "       quorne-sim --help | --version\n"
    "  --module PATH   the user-function module to load and run (default: quorne.so, or\n"
    "                  quorne.dll on Windows, beside quorne-sim)\n"
    "  --json FILE     the final part as JSON, with the tables read back row by row;\n"
    "                  --json - writes it to standard output in place of the transcript\n"
    "  --svg FILE      a drawing of the lines, notes and numbered holes the command left;\n"
    "                  --svg - writes it to standard output in place of the transcript\n"
    "  --interactive   the dialogs asked at the terminal (on standard error, answers read from\n"
    "                  standard input; help and quit work in every dialog); the scenario's\n"
    "                  script is not used; the transcript still goes to standard output\n"
    "  --out-dir DIR   run each scenario in turn and write DIR/NAME.txt (its transcript or\n"
    "                  error) and DIR/NAME.json (its final part) instead of printing them;\n"
    "                  DIR must exist; one line per scenario with its exit code; two\n"
    "                  scenarios of one NAME, in any case, are refused\n"
    "  --with-svg      with --out-dir: DIR/NAME.svg, the drawing, for each too\n"
    "  --version       quorne-sim's release, as the transcript's first line names it\n"
    "an output that cannot be written is refused before the run\n"
    "the scenario format: sim/scenario/FORMAT.md\n"
    "exit codes:\n"
    "  0  the run finished cleanly; a host call made to fail and what the command said\n"
    "     about it (a message box, the system log) are part of a clean run\n"
    "  1  quorne-sim itself failed: an output could not be written whole, memory ran out, or\n"
    "     the simulated host failed inside an operation\n"
    "  2  a bad command line, an output that cannot be written, or a malformed or\n"
    "     inconsistent scenario (nothing is run)\n"
    "  3  the module cannot be loaded, or lacks ufusr or ufusr_ask_unload\n"
    "  4  the run finished, but the host flagged misuse (a script answer that did not fit\n"
    "     its dialog, an API session left open) or host arrays were left unreleased\n"
    "  with --out-dir, the highest of the runs' codes\n";

// A short write leaves standard output's error flag set; main checks it last.
// The first failed write's reason is kept for that report: by the end,
// errno tells of other things.
int g_stdout_error = 0;
void write_out(const std::string &text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && !g_stdout_error)
    g_stdout_error = errno ? errno : EIO;
}

// Standard output as a stream that fails at its first short write, so
// that formatting stops there; the reason is kept for main's report.
class StdoutBuf : public std::streambuf {
 protected:
  std::streamsize xsputn(const char *s, std::streamsize n) override {
    errno = 0;
    const size_t wrote = std::fwrite(s, 1, static_cast<size_t>(n), stdout);
    if (wrote != static_cast<size_t>(n) && !g_stdout_error) g_stdout_error = errno ? errno : EIO;
    return static_cast<std::streamsize>(wrote);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
};

// What goes to standard output (the transcript, or the drawing), written
// as it is made; false after saying why when memory ran out while it was
// made (a failed write, main reports).
bool write_to_stdout(const char *what, const std::function<void(std::ostream &)> &fill) {
  StdoutBuf buf;
  std::ostream out(&buf);
  out.exceptions(std::ios::badbit);
  try {
    fill(out);
  } catch (const std::ios_base::failure &) {
    // the first failed write: main reports it
  } catch (const std::bad_alloc &) {
    std::fprintf(stderr, "quorne-sim: out of memory while writing %s\n", what);
    return false;
  }
  return true;
}

// The drawing of what the run left, read back from the part.
void write_svg(std::ostream &out, const sim::RunInfo &info) {
  sim::Readback rb;
  sim::read_back(sim::world(), rb);
  out << sim::svg_drawing(rb, info.scenario_name);
}

// The exit code, unless standard output lost some of what was written to
// it (a full disk, a closed pipe): then a clean run is a runner failure,
// and standard error says why.
int with_output_checked(int exit_code) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return exit_code;
  const int error = g_stdout_error ? g_stdout_error : errno ? errno : EIO;
  std::fprintf(stderr, "quorne-sim: cannot write the standard output: %s\n", std::strerror(error));
  return exit_code == sim::kExitOk ? sim::kExitInternal : exit_code;
}

// Adds path's output to the run's set, written whole beside it; false
// after saying on standard error why not.
bool add_output(sim::OutputSet &set, const std::string &path,
                const std::function<void(std::ostream &)> &fill) {
  std::string why;
  try {
    why = set.add(path, fill);
  } catch (const std::bad_alloc &) {
    why = "out of memory";  // while the output was made: nothing of it is left
  }
  if (why.empty()) return true;
  std::fprintf(stderr, "quorne-sim: cannot write %s: %s\n", path.c_str(), why.c_str());
  return false;
}

// Puts the run's outputs in their places, all of them once all are
// written; false after saying on standard error why not.
bool put_in_place(sim::OutputSet &set) {
  std::string failed;
  const std::string why = set.put_in_place(failed);
  if (why.empty()) return true;
  std::fprintf(stderr, "quorne-sim: cannot write %s: %s\n", failed.c_str(), why.c_str());
  return false;
}

// Script answers the run never asked for: a warning, on standard error
// (the transcript says so too).
void warn_unused(const std::string &scenario) {
  const auto &left = sim::world().script;
  if (left.empty()) return;
  std::fprintf(
      stderr,
      "quorne-sim: warning: %s: %zu script %s left unused (from script[%d]): the run ended "
      "before %s asked\n",
      scenario.c_str(), left.size(), left.size() == 1 ? "answer" : "answers", left.front().line,
      left.size() == 1 ? "it was" : "they were");
}

// The final part as JSON, written beside path as it is made; false after
// saying on standard error why not.
bool add_json(sim::OutputSet &set, const std::string &path, const sim::RunInfo &info) {
  return add_output(set, path,
                    [&](std::ostream &out) { sim::write_final_part(out, info, sim::world()); });
}

// After the mistakes of a scenario, when there were several: how many,
// and whether reading stopped before the end of the file; else "".
std::string mistakes_counted(const sim::RunInfo &info) {
  if (info.errors.size() < 2 && !info.errors_stopped) return "";
  return std::to_string(info.errors.size()) + " mistakes" +
         (info.errors_stopped ? ", the most one run reports: there may be more after them"
                              : " found");
}

// Scenario errors found while the scenario ran (an answer that does not
// fit its dialog, a deselect of what is not selected): on standard error
// too, each naming the script entry, and at most kMaxRunErrors of them.
void report_run_errors(const std::string &scenario) {
  constexpr size_t kMaxRunErrors = 10;
  size_t count = 0;
  for (const sim::Event &e : sim::world().events) {
    if (e.what != sim::Event::What::ScenarioError) continue;
    if (++count <= kMaxRunErrors)
      std::fprintf(stderr, "quorne-sim: scenario error in %s, as it ran (in %s): %s\n",
                   scenario.c_str(), e.op.c_str(), sim::cp932_to_utf8_lossy(e.text).c_str());
  }
  if (count > kMaxRunErrors)
    std::fprintf(stderr,
                 "quorne-sim: %s: %zu more scenario errors as it ran (the transcript has them)\n",
                 scenario.c_str(), count - kMaxRunErrors);
}

// The module file stays mapped despite the unload: the transcript cannot
// say so (it must read the same everywhere), so say it here.
void warn_resident(const sim::RunInfo &info) {
  if (info.resident_after)
    std::fprintf(stderr, "quorne-sim: warning: %s is still mapped after its unload\n",
                 info.module_name.c_str());
}

bool stdin_is_terminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stdin)) != 0;
#else
  return isatty(0) != 0;
#endif
}

int run_one(const std::string &scenario, const std::string &module, const std::string &json_path,
            const std::string &svg_path, bool interactive) {
  // The dialogs on standard error, so that the transcript on standard
  // output can go to a file or a pipe while the person answers.
  sim::Terminal terminal{std::cin, std::cerr};
  terminal.echo = !stdin_is_terminal();
  sim::RunInfo info = sim::run_scenario(scenario, module, [&](sim::World &w) {
    // The call trace is for the JSON only: without it a long run takes a
    // third of the memory and half the time, and prints the same.
    w.tracing = !json_path.empty();
    if (interactive) sim::install_terminal_answers(w, terminal);
  });
  info.typed = interactive;
  if (interactive) {
    sim::world().answer_source = nullptr;
    sim::show_new_events(sim::world(), terminal);
    std::cerr << "\n" << std::flush;
  }
  if (info.exit_code == sim::kExitScenario) {
    for (const std::string &error : info.errors)
      std::fprintf(stderr, "quorne-sim: scenario error in %s: %s\n", scenario.c_str(),
                   error.c_str());
    const std::string count = mistakes_counted(info);
    if (!count.empty())
      std::fprintf(stderr, "quorne-sim: %s: %s\n", scenario.c_str(), count.c_str());
    return info.exit_code;
  }
  if (info.exit_code == sim::kExitModule) {
    std::fprintf(stderr, "quorne-sim: %s: %s\n", module.c_str(), info.error.c_str());
    return info.exit_code;
  }
  if (info.exit_code == sim::kExitInternal) {  // the runner's own failure, not the module's
    std::fprintf(stderr, "quorne-sim: %s: %s\n", scenario.c_str(), info.error.c_str());
    return info.exit_code;
  }
  warn_resident(info);
  if (!interactive) {  // at a terminal, the session showed them
    report_run_errors(scenario);
    warn_unused(scenario);
  }
  if (json_path == "-") {
    errno = 0;
    sim::write_final_part(std::cout, info, sim::world());
    std::cout.flush();  // main checks standard output
    if (!std::cout && !g_stdout_error) g_stdout_error = errno;
  } else if (svg_path == "-") {
    if (!write_to_stdout("the drawing", [&](std::ostream &out) { write_svg(out, info); }))
      return sim::kExitInternal;
  } else {
    if (!write_to_stdout("the transcript", [&](std::ostream &out) {
          sim::write_transcript(out, info, sim::world());
        }))
      return sim::kExitInternal;
  }
  errno = 0;  // before what a failed --json or --svg says; main reports a failure
  if (std::fflush(stdout) != 0 && !g_stdout_error) g_stdout_error = errno ? errno : EIO;
  // Both or neither: a failed run leaves each earlier file as it was.
  sim::keep_memory_reserve();  // taken again if the run used it
  sim::OutputSet outputs;
  if (!json_path.empty() && json_path != "-" && !add_json(outputs, json_path, info))
    return sim::kExitInternal;
  if (!svg_path.empty() && svg_path != "-" &&
      !add_output(outputs, svg_path, [&](std::ostream &out) { write_svg(out, info); }))
    return sim::kExitInternal;
  if (!put_in_place(outputs)) return sim::kExitInternal;
  return info.exit_code;
}

// Says on standard error when an output would overwrite the scenario or
// another output, or cannot be written; the run is not started then.
bool outputs_clash(const std::vector<sim::OutputPath> &outputs,
                   const std::vector<std::string> &scenarios) {
  const std::string clash = sim::clashing_outputs(outputs, scenarios);
  if (!clash.empty()) {
    std::fprintf(stderr, "quorne-sim: %s\n", clash.c_str());
    return true;
  }
  for (const sim::OutputPath &o : outputs) {
    const std::string why = sim::unwritable_output(o.path);
    if (why.empty()) continue;
    std::fprintf(stderr, "quorne-sim: cannot write %s: %s\n", o.path.c_str(), why.c_str());
    return true;
  }
  return false;
}

std::string stem(const std::string &path) {
  std::string name = sim::base_name(path);
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Two scenarios whose names differ in case alone write one file where
// case is not told apart (Windows): refused everywhere, so that a batch
// gives the same files on every system. Says which on standard error.
bool names_apart_by_case_alone(const std::vector<std::string> &scenarios, const std::string &dir) {
  const auto folded = [](std::string name) {
    for (char &c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
  };
  for (size_t i = 0; i < scenarios.size(); ++i)
    for (size_t k = 0; k < i; ++k) {
      const std::string a = stem(scenarios[k]), b = stem(scenarios[i]);
      if (a == b || folded(a) != folded(b)) continue;
      std::fprintf(stderr,
                   "quorne-sim: --out-dir (for %s) and --out-dir (for %s) name %s/%s.txt and "
                   "%s/%s.txt, one file where case is not told apart\n",
                   scenarios[k].c_str(), scenarios[i].c_str(), dir.c_str(), a.c_str(), dir.c_str(),
                   b.c_str());
      return true;
    }
  return false;
}

// Says on standard error when DIR is no folder; false then.
bool out_dir_usable(const std::string &dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  std::fprintf(stderr, "quorne-sim: --out-dir %s: %s\n", dir.c_str(),
               std::filesystem::exists(dir, ec) ? "not a folder"
                                                : "there is no such folder (make it first)");
  return false;
}

int run_batch(const std::vector<std::string> &scenarios, const std::string &module,
              const std::string &dir, bool with_svg) {
  int worst = sim::kExitOk;
  for (const auto &scenario : scenarios) {
    sim::keep_memory_reserve();  // given if memory ran out for the one before
    sim::RunInfo info = sim::run_scenario(scenario, module);
    const std::string base = dir + "/" + stem(scenario);
    sim::OutputSet outputs;
    bool whole = true;  // every file of the scenario written
    std::string text;   // the error, when the run did not finish
    const bool failed = info.exit_code == sim::kExitScenario ||
                        info.exit_code == sim::kExitModule || info.exit_code == sim::kExitInternal;
    if (failed) {
      text = "scenario: " + info.scenario_name + "\n";
      for (const std::string &error : info.errors) text += "error: " + error + "\n";
      if (info.errors.empty()) text += "error: " + info.error + "\n";
      const std::string count = mistakes_counted(info);
      if (!count.empty()) text += count + "\n";
      // A module error names the module's path, which differs between
      // machines; the scenario errors are the same everywhere.
    } else {
      warn_resident(info);
      report_run_errors(scenario);
      warn_unused(scenario);
      sim::keep_memory_reserve();  // taken again if the run used it
      whole = add_json(outputs, base + ".json", info);
      if (with_svg)
        whole =
            add_output(outputs, base + ".svg", [&](std::ostream &out) { write_svg(out, info); }) &&
            whole;
    }
    const auto transcript = [&](std::ostream &out) {
      if (failed)
        out << text;
      else
        sim::write_transcript(out, info, sim::world());
    };
    whole = add_output(outputs, base + ".txt", transcript) && whole;
    // A scenario's files all, or none (outputs removes them) when one
    // could not be written.
    if (!whole || !put_in_place(outputs)) info.exit_code = sim::kExitInternal;
    write_out(info.scenario_name + ": exit " + std::to_string(info.exit_code) + "\n");
    if (info.exit_code > worst) worst = info.exit_code;
  }
  return worst;
}

int run(int argc, char **argv) {
  try {
    std::string module, json_path, svg_path, out_dir;
    bool interactive = false, with_svg = false;
    std::vector<std::string> scenarios;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      auto value = [&](const char *name) -> std::string {
        if (i + 1 >= argc) {
          std::fprintf(stderr, "quorne-sim: %s needs a value\n%s", name, kUsage);
          std::exit(sim::kExitScenario);
        }
        return argv[++i];
      };
      if (arg == "--module")
        module = value("--module");
      else if (arg == "--json")
        json_path = value("--json");
      else if (arg == "--svg")
        svg_path = value("--svg");
      else if (arg == "--interactive")
        interactive = true;
      else if (arg == "--with-svg")
        with_svg = true;
      else if (arg == "--out-dir")
        out_dir = value("--out-dir");
      else if (arg == "--help" || arg == "-h") {
        write_out(kUsage);
        return sim::kExitOk;
      } else if (arg == "--version") {
        write_out(std::string("quorne-sim ") + sim::kVersion + "\n");
        return sim::kExitOk;
      } else if (arg.size() > 1 && arg[0] == '-') {
        const std::vector<std::string> nearest =
            sim::nearest_names(arg, {"--module", "--json", "--svg", "--interactive", "--with-svg",
                                     "--out-dir", "--help", "--version"});
        const std::string hint =
            nearest.empty() ? "" : " (nearest: " + sim::joined_names(nearest) + ")";
        std::fprintf(stderr, "quorne-sim: unknown option %s%s\n%s", arg.c_str(), hint.c_str(),
                     kUsage);
        return sim::kExitScenario;
      } else {
        scenarios.push_back(arg);
      }
    }
    if (module.empty()) module = sim::default_module_path();
    if (!out_dir.empty()) {
      if (!json_path.empty() || !svg_path.empty() || interactive || scenarios.empty()) {
        std::fprintf(stderr,
                     "quorne-sim: --out-dir takes one or more scenarios and no --json, --svg or "
                     "--interactive\n%s",
                     kUsage);
        return sim::kExitScenario;
      }
      if (!out_dir_usable(out_dir)) return sim::kExitScenario;
      std::vector<sim::OutputPath> outputs;
      for (const auto &scenario : scenarios)
        for (const char *extension : {".txt", ".json", ".svg"})
          if (with_svg || std::strcmp(extension, ".svg") != 0)
            outputs.push_back(
                {"--out-dir (for " + scenario + ")", out_dir + "/" + stem(scenario) + extension});
      if (outputs_clash(outputs, scenarios) || names_apart_by_case_alone(scenarios, out_dir))
        return sim::kExitScenario;
      return run_batch(scenarios, module, out_dir, with_svg);
    }
    if (with_svg) {
      std::fprintf(stderr, "quorne-sim: --with-svg goes with --out-dir (else --svg FILE)\n%s",
                   kUsage);
      return sim::kExitScenario;
    }
    if (scenarios.size() != 1) {
      std::fprintf(stderr, "quorne-sim: give exactly one scenario\n%s", kUsage);
      return sim::kExitScenario;
    }
    if (json_path == "-" && svg_path == "-") {
      std::fprintf(stderr, "quorne-sim: --json - and --svg - both name the standard output\n");
      return sim::kExitScenario;
    }
    std::vector<sim::OutputPath> outputs;
    if (!json_path.empty() && json_path != "-") outputs.push_back({"--json", json_path});
    if (!svg_path.empty() && svg_path != "-") outputs.push_back({"--svg", svg_path});
    if (outputs_clash(outputs, scenarios)) return sim::kExitScenario;
    return run_one(scenarios[0], module, json_path, svg_path, interactive);
  } catch (const std::bad_alloc &) {
    std::fprintf(stderr, "quorne-sim: out of memory\n");
    return sim::kExitInternal;
  } catch (const sim::ConverterUnavailable &e) {
    std::fprintf(stderr, "quorne-sim: %s\n", e.what());
    return sim::kExitInternal;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "quorne-sim: internal error: %s\n", e.what());
    return sim::kExitInternal;
  } catch (...) {
    std::fprintf(stderr, "quorne-sim: internal error\n");
    return sim::kExitInternal;
  }
}

}  // namespace

int main(int argc, char **argv) {
  sim::keep_memory_reserve();
#if defined(_WIN32)
  // The transcript's bytes are the same on every platform: no CR added.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  sim::guard_output_signals();
  return with_output_checked(run(argc, argv));
}
