// Running quorne-sim from a test, as a separate process, the way a user
// runs it: on a scenario file, or on a scenario given as JSON, which is
// written to a temporary file first. The transcript, the exit code and the
// final part (quorne-sim's --json output) come back for the test to read.
#ifndef QUORNE_TESTS_SUPPORT_RUN_SCENARIO_H
#define QUORNE_TESTS_SUPPORT_RUN_SCENARIO_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorne_test {

struct RunOptions {
  std::string module;             // --module; empty: the library quorne.so
  std::vector<std::string> args;  // more arguments, placed before the scenario
  bool want_json = true;          // ask for --json and parse it
  int timeout_seconds = 0;        // nonzero: the run is stopped after this long (timeout(1)),
                                  // so that a run that never ends fails instead of hanging
};

struct RunResult {
  int exit_code = -1;   // the runner's exit code; -1 when it did not exit
  std::string out;      // standard output: the transcript
  std::string err;      // standard error
  nlohmann::json part;  // the --json output; null when none was written
};

// Paths of what the build made: the runner, the library module, and the
// folder both lie in.
std::string runner_path();
std::string library_module_path();
std::string bin_dir();
// The project's source folder, for examples/ and scenario files.
std::string source_dir();

RunResult run_scenario_file(const std::string &path, const RunOptions &options = {});
RunResult run_scenario_json(const nlohmann::json &scenario, const RunOptions &options = {});
RunResult run_scenario_text(const std::string &text, const RunOptions &options = {});

// Runs any command line (already quoted) and captures both outputs.
RunResult run_command(const std::string &command_line);
// Runs a program (found on PATH when the name has no slash) with these
// arguments and no shell between, its standard input read from input_file
// when one is given, and captures both outputs; exit code 127 when it
// cannot be started. Under memcheck, which follows children, this keeps a
// shell from being checked (and paid for) at every run.
RunResult run_program(const std::vector<std::string> &argv, const std::string &input_file = "");

// A fresh, empty folder under the system's temporary folder, removed with
// everything in it when the value goes out of scope: at the end of a test,
// and also when an assertion fails and returns early.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;  // absolute; empty never
};
// The names of a folder's entries, sorted.
std::vector<std::string> names_in(const std::string &dir);

// Single-quoted for the shell.
std::string shell_quote(const std::string &s);

// Reading the final part: the objects the command made and left, of one
// kind ("note", "line") or of every kind when kind is empty, in tag order.
std::vector<nlohmann::json> made_objects(const nlohmann::json &part, const std::string &kind = "");
// The first text line of every note the command left, in tag order.
std::vector<std::string> note_texts(const nlohmann::json &part);
// The events of one kind ("dialog", "message_box", "misuse", ...), in order.
std::vector<nlohmann::json> events_of(const nlohmann::json &part, const std::string &what);

}  // namespace quorne_test

#endif
