// The Windows builds must tell the same story as the native one: every
// bundled scenario (examples/) and every scenario file under tests/ is run
// by the native quorne-sim and by quorne-sim.exe of the 32-bit and of the
// 64-bit build under Wine, and the transcripts, final parts (--json) and
// exit codes must agree byte for byte as written (the runner names its
// module without the extension, quorne for quorne.so and quorne.dll alike,
// so nothing is mended first). And each quorne-sim.exe refuses the other
// bitness's quorne.dll, saying why, as a host process of one bitness cannot
// load a DLL of the other.
//
// Both runners use their batch form (--out-dir), one process per scenario
// folder, so Wine starts a few times in all rather than once per scenario.
// That the batch form writes what a single run prints is checked here too,
// natively, since the comparison leans on it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/read_file.h"
#include "tests/windows/shell.h"
#include "tests/windows/windows_builds.h"

namespace {

namespace fs = std::filesystem;
using quorne_test::shell_quote;
using quorne_test::WindowsBuild;

const fs::path kSource = QUORNE_SOURCE_DIR;
const fs::path kWork = QUORNE_WORK_DIR;
const std::string kNativeRunner = QUORNE_NATIVE_RUNNER;
const std::string kWineRun = QUORNE_WINE_RUN;

// The command that runs one of the build's programs under Wine, in its prefix.
std::string wine_run(const WindowsBuild &b) {
  return shell_quote(kWineRun) + (b.wine_option.empty() ? "" : " " + b.wine_option) + " " +
         shell_quote((b.dir / "wine").string());
}

struct Result {
  int status = -1;  // the process's exit code, or -1 when it did not exit
  std::string out;  // its standard output
};

Result run(const std::string &command) {
  Result r;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Where two texts first part: line number and both lines.
std::string first_difference(const std::string &a, const std::string &b) {
  std::istringstream la(a), lb(b);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(la, x));
    const bool more_b = static_cast<bool>(std::getline(lb, y));
    if (!more_a && !more_b) return "texts differ only in their last line's end";
    if (!more_a || !more_b || x != y) {
      return "first difference at line " + std::to_string(line) +
             ":\n  native:  " + (more_a ? x : "(ends)") + "\n  windows: " + (more_b ? y : "(ends)");
    }
  }
}

// A scenario file, by its path relative to the source folder.
std::vector<std::string> scenario_files() {
  std::vector<std::string> found;
  for (const char *root : {"examples", "tests"}) {
    if (!fs::is_directory(kSource / root)) continue;
    for (const auto &entry : fs::recursive_directory_iterator(kSource / root)) {
      if (entry.is_regular_file() && entry.path().extension() == ".json")
        found.push_back(fs::relative(entry.path(), kSource).generic_string());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string stem(const std::string &path) { return fs::path(path).stem().string(); }

// What one batch run of one runner left for one scenario.
struct Outcome {
  bool listed = false;  // the runner printed an exit code for it
  int exit_code = -1;
  bool has_text = false, has_json = false;
  std::string text, json;
};

// The batch runs of one runner over every scenario folder.
struct Runs {
  std::map<std::string, Outcome> outcomes;  // by scenario path
  std::string log;                          // what the runner printed
};

// The batch form prints "<name>: exit <code>" per scenario.
std::map<std::string, int> exit_codes(const std::string &printed) {
  std::map<std::string, int> codes;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t at = line.rfind(": exit ");
    if (at != std::string::npos) codes[line.substr(0, at)] = std::atoi(line.c_str() + at + 7);
  }
  return codes;
}

void collect(const std::vector<std::string> &group, const fs::path &dir, const std::string &printed,
             std::map<std::string, Outcome> &into) {
  const auto codes = exit_codes(printed);
  for (const auto &scenario : group) {
    Outcome &o = into[scenario];
    const auto code = codes.find(fs::path(scenario).filename().string());
    o.listed = code != codes.end();
    if (o.listed) o.exit_code = code->second;
    const std::optional<std::string> text =
        quorne_test::read_file_if(dir / (stem(scenario) + ".txt"));
    const std::optional<std::string> json =
        quorne_test::read_file_if(dir / (stem(scenario) + ".json"));
    o.has_text = text.has_value();
    o.text = text.value_or(std::string());
    o.has_json = json.has_value();
    o.json = json.value_or(std::string());
  }
}

// The scenarios grouped by folder, for one batch each: batch outputs are
// named by the file's stem, which is unique within a folder.
std::map<std::string, std::vector<std::string>> scenario_groups() {
  std::map<std::string, std::vector<std::string>> groups;
  for (const auto &s : scenario_files())
    groups[fs::path(s).parent_path().generic_string()].push_back(s);
  return groups;
}

// Every scenario through one runner (the command that starts it), its
// outputs under kWork/name.
Runs run_all(const std::string &runner, const std::string &name) {
  Runs r;
  fs::remove_all(kWork / name);
  int index = 0;
  for (const auto &[folder, group] : scenario_groups()) {
    const fs::path dir = kWork / name / std::to_string(index++);
    fs::create_directories(dir);
    std::string paths;
    for (const auto &s : group) paths += " " + shell_quote(s);
    // Every runner starts in the source folder and gets the same relative
    // scenario paths, so nothing machine-specific enters its output.
    const Result done = run("cd " + shell_quote(kSource.string()) + " && " + runner +
                            " --out-dir " + shell_quote(dir.string()) + paths + " 2>&1");
    r.log += folder + ":\n" + done.out;
    collect(group, dir, done.out, r.outcomes);
  }
  return r;
}

// The native runner's runs, for the cases of one build (or the batch
// checks): each build's cases run in a process of their own, side by side,
// and each keeps its outputs in a folder of its own.
const Runs &native_runs(const std::string &for_cases) {
  static std::map<std::string, Runs> by_cases;
  auto found = by_cases.find(for_cases);
  if (found == by_cases.end())
    found = by_cases.emplace(for_cases, run_all(shell_quote(kNativeRunner), for_cases + "/native"))
                .first;
  return found->second;
}

// Each Windows build's runs, made the first time a case of it asks.
const Runs &windows_runs(const WindowsBuild &b) {
  static std::map<std::string, Runs> by_arch;
  auto found = by_arch.find(b.arch);
  if (found == by_arch.end()) {
    const std::string runner =
        wine_run(b) + " " + shell_quote((b.dir / "bin" / "quorne-sim.exe").string());
    found = by_arch.emplace(b.arch, run_all(runner, b.arch + "/windows")).first;
  }
  return found->second;
}

TEST(WineScenarios, IncludeTheBundledExamples) {
  const auto files = scenario_files();
  const bool has_example = std::any_of(files.begin(), files.end(), [](const std::string &f) {
    return f.rfind("examples/", 0) == 0;
  });
  EXPECT_TRUE(has_example) << "no examples/*.json under " << kSource;
}

class WineMatch : public testing::TestWithParam<std::tuple<WindowsBuild, std::string>> {};

TEST_P(WineMatch, WindowsBuildUnderWineTellsTheSameAsTheNativeBuild) {
  const auto &[build, scenario] = GetParam();
  const Runs &native = native_runs(build.arch), &windows = windows_runs(build);
  const Outcome &n = native.outcomes.at(scenario), &w = windows.outcomes.at(scenario);

  ASSERT_TRUE(n.listed && n.has_text) << "the native runner gave nothing for " << scenario << ":\n"
                                      << native.log;
  ASSERT_TRUE(w.listed && w.has_text)
      << build.arch << " quorne-sim.exe under Wine gave nothing for " << scenario << ":\n"
      << windows.log;
  EXPECT_EQ(n.exit_code, w.exit_code);
  EXPECT_TRUE(n.text == w.text) << "transcripts differ; " << first_difference(n.text, w.text);
  EXPECT_EQ(n.has_json, w.has_json);
  EXPECT_TRUE(n.json == w.json) << "final parts differ; " << first_difference(n.json, w.json);
}

// The batch form is what the comparison reads; it must write what a single
// run prints for the same scenario (the transcript, the --json, the exit
// code; for a scenario that cannot run, the same error).
class BatchRun : public testing::TestWithParam<std::string> {};

TEST_P(BatchRun, WritesWhatASingleRunPrints) {
  const std::string scenario = GetParam();
  const Runs &native = native_runs("batch");
  const Outcome &batch = native.outcomes.at(scenario);
  ASSERT_TRUE(batch.listed && batch.has_text) << native.log;

  const fs::path base = kWork / "single" /
                        (stem(scenario) + "." + std::to_string(std::hash<std::string>()(scenario)));
  fs::create_directories(base.parent_path());
  const fs::path json = base.string() + ".json", err = base.string() + ".err";
  const Result single = run("cd " + shell_quote(kSource.string()) + " && " +
                            shell_quote(kNativeRunner) + " --json " + shell_quote(json.string()) +
                            " " + shell_quote(scenario) + " 2>" + shell_quote(err.string()));
  EXPECT_EQ(single.status, batch.exit_code);
  if (batch.has_json) {
    EXPECT_TRUE(single.out == batch.text) << first_difference(single.out, batch.text);
    EXPECT_TRUE(quorne_test::read_file(json) == batch.json);
  } else {
    const size_t at = batch.text.find("error: ");
    ASSERT_NE(at, std::string::npos) << batch.text;
    const std::string message = batch.text.substr(at + 7, batch.text.find('\n', at) - at - 7);
    EXPECT_NE(quorne_test::read_file(err).find(message), std::string::npos)
        << "the single run does not report: " << message
        << "\nit said: " << quorne_test::read_file(err);
  }
}

// A quorne-sim.exe given the other build's quorne.dll: refused, as a host
// process refuses a DLL of the other bitness, in words that say which is
// which, and nothing run.
class WineBitness : public testing::TestWithParam<WindowsBuild> {};

TEST_P(WineBitness, RunnerRefusesTheOtherBitnessDll) {
  const WindowsBuild &runner = GetParam(), dll = quorne_test::other_build(runner);
  const Result r =
      run("cd " + shell_quote(kSource.string()) + " && " + wine_run(runner) + " " +
          shell_quote((runner.dir / "bin" / "quorne-sim.exe").string()) + " --module " +
          shell_quote((dll.dir / "bin" / "quorne.dll").string()) + " examples/six_holes.json 2>&1");
  EXPECT_EQ(r.status, 3) << r.out;  // the module cannot be loaded
  const std::string mine = std::to_string(runner.bits), theirs = std::to_string(dll.bits);
  EXPECT_NE(r.out.find("the module is a " + theirs + "-bit DLL and this quorne-sim is a " + mine +
                       "-bit program, which can load only a " + mine + "-bit DLL"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("== session"), std::string::npos) << "the command ran:\n" << r.out;
}

std::string name_of(const std::string &path) {
  std::string name;
  for (char c : path) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

std::string scenario_name(const testing::TestParamInfo<std::string> &info) {
  return name_of(info.param);
}

// Named build_scenario, so that one build's cases are picked by */win32_*.
std::string build_scenario_name(
    const testing::TestParamInfo<std::tuple<WindowsBuild, std::string>> &info) {
  return std::get<0>(info.param).arch + "_" + name_of(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Builds, WineMatch,
                         testing::Combine(testing::ValuesIn(quorne_test::windows_builds()),
                                          testing::ValuesIn(scenario_files())),
                         build_scenario_name);
INSTANTIATE_TEST_SUITE_P(Scenarios, BatchRun, testing::ValuesIn(scenario_files()), scenario_name);
INSTANTIATE_TEST_SUITE_P(Builds, WineBitness, testing::ValuesIn(quorne_test::windows_builds()),
                         quorne_test::build_arch);

}  // namespace
