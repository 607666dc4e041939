// Subprocess plumbing for the end-to-end tests: the runner's two outputs
// go into temporary files, which are read back.
#include "run_scenario.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#if !defined(_WIN32)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#include <process.h>
#endif

#include "read_file.h"

namespace fs = std::filesystem;

namespace quorne_test {
namespace {

// A single check after the insertion covers both failures: a file that did not open and text that
// could not be inserted each leave the stream in a failed state, and either one throws.
void write_file(const fs::path &p, const std::string &text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

int process_id() {
#if defined(_WIN32)
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

}  // namespace

std::string runner_path() { return QUORNE_SIM_PATH; }
std::string library_module_path() { return QUORNE_MODULE_PATH; }
std::string bin_dir() { return fs::path(QUORNE_SIM_PATH).parent_path().string(); }
std::string source_dir() { return QUORNE_SOURCE_DIR; }

// Between single quotes a POSIX shell takes every character literally except the quote itself, so
// each quote closes the string, adds an escaped quote and opens the string again: it's becomes
// 'it'\''s'. An empty string becomes '', which still counts as one argument.
std::string shell_quote(const std::string &s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

TempDir::TempDir() {
  // The process id keeps test programs running side by side apart, and the counter does the same
  // for folders within one process; being atomic, it gives two threads different numbers.
  static std::atomic<int> counter{0};
  for (;;) {
    fs::path p = fs::temp_directory_path() /
                 ("quorne-test-" + std::to_string(process_id()) + "-" + std::to_string(counter++));
    std::error_code ec;
    // For a folder that already exists, create_directory returns false and leaves ec clear, so the
    // loop goes on to the next number and never adopts a folder with old contents. Any real error
    // sets ec and ends the loop by throwing.
    if (fs::create_directory(p, ec)) {
      path_ = p.string();
      return;
    }
    if (ec) throw std::runtime_error("cannot make a temporary folder: " + ec.message());
  }
}

// Never throws: a folder that cannot be removed is left, not a crash.
TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

// A directory iterator promises no order, so the names are sorted to let a test compare them with
// a fixed list. A folder that cannot be opened throws.
std::vector<std::string> names_in(const std::string &dir) {
  std::vector<std::string> out;
  for (const auto &e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The redirections are appended to the command's text, so the shell binds them to its last
// command: of "a; b", only b's output is captured. The folder has to outlive both reads below.
RunResult run_command(const std::string &command_line) {
  const TempDir temp;
  const fs::path dir = temp.path();
  const fs::path out = dir / "stdout", err = dir / "stderr";
  const std::string cmd =
      command_line + " >" + shell_quote(out.string()) + " 2>" + shell_quote(err.string());
  const int status = std::system(cmd.c_str());
  RunResult r;
#if defined(_WIN32)
  r.exit_code = status;
#else
  // The value from system() is a wait status, not the exit code: on Linux an exit code of 3
  // arrives as 768. When the shell did not exit normally, or could not be started, the result is
  // -1.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  r.out = read_file(out);
  r.err = read_file(err);
  return r;
}

#if defined(_WIN32)
RunResult run_program(const std::vector<std::string> &argv, const std::string &input_file) {
  std::string cmd;
  for (const std::string &a : argv) cmd += (cmd.empty() ? "" : " ") + shell_quote(a);
  if (!input_file.empty()) cmd += " < " + shell_quote(input_file);
  return run_command(cmd);
}
#else
extern "C" char **environ;

RunResult run_program(const std::vector<std::string> &argv, const std::string &input_file) {
  const TempDir temp;
  const fs::path dir = temp.path();
  const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Without an input file the child inherits the test's own standard input. An input file that
  // cannot be opened ends in exit code 127, just like a missing program.
  if (!input_file.empty())
    posix_spawn_file_actions_addopen(&files, 0, input_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char *> args;
  // The pointers borrow argv's strings, which stay alive through the spawn. The cast is needed
  // only because the POSIX signature takes non-const pointers, and the null added below marks the
  // end of the array.
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // With an empty argv, args[0] is the null terminator, so ENOENT stands in and nothing is
  // spawned. posix_spawnp returns its error number instead of setting errno.
  const int failed =
      argv.empty() ? ENOENT : posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  RunResult r;
  if (failed != 0) {
    r.exit_code = 127;  // as a shell says of a program it cannot start
    r.err = (argv.empty() ? std::string("(no program)") : argv[0]) + ": cannot be started";
    return r;
  }
  int status = 0;
  // A signal can interrupt the wait before the child ends. Without the retry, status would still
  // be 0, which reads as exit code 0, and the output files would be read while the child may still
  // be writing them.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_file(out);
  r.err = read_file(err);
  return r;
}
#endif

RunResult run_scenario_file(const std::string &path, const RunOptions &options) {
  const TempDir temp;
  const fs::path json_out = fs::path(temp.path()) / "part.json";
  std::vector<std::string> argv = {runner_path(), "--module",
                                   options.module.empty() ? library_module_path() : options.module};
  if (options.want_json) argv.insert(argv.end(), {"--json", json_out.string()});
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  argv.push_back(path);
  // Inserted last but at the front, so that timeout runs the whole runner command: with a limit of
  // 30 the line starts "timeout 30", then the runner and its arguments. When the limit is hit, the
  // exit code is the one timeout gives, 124 with GNU coreutils.
  if (options.timeout_seconds > 0)
    argv.insert(argv.begin(), {"timeout", std::to_string(options.timeout_seconds)});
  RunResult r = run_program(argv);
  // A run that ended before writing the file leaves part null instead of failing here, so a test
  // can still look at the exit code and stderr. A file that is not valid JSON makes parse throw.
  if (options.want_json && fs::exists(json_out))
    r.part = nlohmann::json::parse(read_file(json_out));
  return r;
}

// The temporary folder is removed only after run_scenario_file has returned, when the runner has
// finished with the scenario.
RunResult run_scenario_text(const std::string &text, const RunOptions &options) {
  const TempDir temp;
  const std::string file = temp.file("scenario.json");
  write_file(file, text);
  return run_scenario_file(file, options);
}

// Strings in the scenario must be valid UTF-8, or dump throws.
RunResult run_scenario_json(const nlohmann::json &scenario, const RunOptions &options) {
  return run_scenario_text(scenario.dump(2), options);
}

std::vector<nlohmann::json> made_objects(const nlohmann::json &part, const std::string &kind) {
  std::vector<nlohmann::json> out;
  // This also covers a null part, from a run without JSON output: contains is false for it, and
  // the result is empty.
  if (!part.contains("objects")) return out;
  for (const auto &o : part["objects"])
    if (o.value("made", false) && (kind.empty() || o.value("kind", "") == kind)) out.push_back(o);
  return out;
}

// A note without lines gives an empty string instead of being skipped, so entry i here belongs to
// entry i of made_objects(part, "note"). Each note must have a "lines" key, because operator[] on
// a const value cannot add a missing one.
std::vector<std::string> note_texts(const nlohmann::json &part) {
  std::vector<std::string> out;
  for (const auto &n : made_objects(part, "note"))
    out.push_back(n["lines"].empty() ? std::string() : n["lines"][0].get<std::string>());
  return out;
}

// As in made_objects, a null part gives no events. An event without "what" is compared as an empty
// string.
std::vector<nlohmann::json> events_of(const nlohmann::json &part, const std::string &what) {
  std::vector<nlohmann::json> out;
  if (!part.contains("events")) return out;
  for (const auto &e : part["events"])
    if (e.value("what", "") == what) out.push_back(e);
  return out;
}

}  // namespace quorne_test
