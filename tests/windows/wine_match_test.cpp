// The Windows build must tell the same story as the native one: every
// bundled scenario (examples/) and every scenario file under tests/ is run
// by the native quorne-sim and by quorne-sim.exe under Wine, and the two
// transcripts, final parts (--json) and exit codes must agree byte for byte.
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
#include <vector>

#include "tests/windows/shell.h"

namespace {

namespace fs = std::filesystem;
using quorne_test::shell_quote;

const fs::path kSource = QUORNE_SOURCE_DIR;
const fs::path kWork = QUORNE_WORK_DIR;
const std::string kNativeRunner = QUORNE_NATIVE_RUNNER;
const fs::path kWindowsBuild = QUORNE_WINDOWS_BUILD_DIR;
const std::string kWineRun = QUORNE_WINE_RUN;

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

std::string read_file(const fs::path &path, bool *exists = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (exists) *exists = static_cast<bool>(in);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

struct Runs {
  std::map<std::string, Outcome> native, windows;  // by scenario path
  std::string native_log, windows_log;             // what the runners printed
  bool ran = false;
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

// The one thing that differs by right: the module's file name, quorne.so
// natively and quorne.dll on Windows, named once in the transcript's head
// and once in the final part. The Windows texts get the native name there,
// and only there; everything else must match as written.
void native_module_name(std::string &text, const char *before, const char *after) {
  const size_t at = text.find(before);
  if (at != std::string::npos) text.replace(at, std::char_traits<char>::length(before), after);
}

void collect(const std::vector<std::string> &group, const fs::path &dir, const std::string &printed,
             std::map<std::string, Outcome> &into, bool windows) {
  const auto codes = exit_codes(printed);
  for (const auto &scenario : group) {
    Outcome &o = into[scenario];
    const auto code = codes.find(fs::path(scenario).filename().string());
    o.listed = code != codes.end();
    if (o.listed) o.exit_code = code->second;
    o.text = read_file(dir / (stem(scenario) + ".txt"), &o.has_text);
    o.json = read_file(dir / (stem(scenario) + ".json"), &o.has_json);
    if (windows) {
      native_module_name(o.text, "\nmodule: quorne.dll\n", "\nmodule: quorne.so\n");
      native_module_name(o.json, "\"file\": \"quorne.dll\"", "\"file\": \"quorne.so\"");
    }
  }
}

const Runs &runs() {
  static Runs r = [] {
    Runs r;
    fs::remove_all(kWork);
    // One batch per scenario folder: batch outputs are named by the file's
    // stem, which is unique within a folder.
    std::map<std::string, std::vector<std::string>> groups;
    for (const auto &s : scenario_files())
      groups[fs::path(s).parent_path().generic_string()].push_back(s);
    int index = 0;
    for (const auto &[folder, group] : groups) {
      const fs::path native_dir = kWork / "native" / std::to_string(index);
      const fs::path windows_dir = kWork / "windows" / std::to_string(index);
      ++index;
      fs::create_directories(native_dir);
      fs::create_directories(windows_dir);
      std::string paths;
      for (const auto &s : group) paths += " " + shell_quote(s);
      // Both runners start in the source folder and get the same relative
      // scenario paths, so nothing machine-specific enters their output.
      const std::string cd = "cd " + shell_quote(kSource.string()) + " && ";
      const Result native = run(cd + shell_quote(kNativeRunner) + " --out-dir " +
                                shell_quote(native_dir.string()) + paths + " 2>&1");
      const Result windows =
          run(cd + shell_quote(kWineRun) + " " + shell_quote((kWindowsBuild / "wine").string()) +
              " " + shell_quote((kWindowsBuild / "bin" / "quorne-sim.exe").string()) +
              " --out-dir " + shell_quote(windows_dir.string()) + paths + " 2>&1");
      r.native_log += folder + ":\n" + native.out;
      r.windows_log += folder + ":\n" + windows.out;
      collect(group, native_dir, native.out, r.native, false);
      collect(group, windows_dir, windows.out, r.windows, true);
    }
    r.ran = true;
    return r;
  }();
  return r;
}

TEST(WineScenarios, IncludeTheBundledExamples) {
  const auto files = scenario_files();
  const bool has_example = std::any_of(files.begin(), files.end(), [](const std::string &f) {
    return f.rfind("examples/", 0) == 0;
  });
  EXPECT_TRUE(has_example) << "no examples/*.json under " << kSource;
}

class WineMatch : public testing::TestWithParam<std::string> {};

TEST_P(WineMatch, WindowsBuildUnderWineTellsTheSameAsTheNativeBuild) {
  const std::string scenario = GetParam();
  const Runs &r = runs();
  const Outcome &n = r.native.at(scenario), &w = r.windows.at(scenario);

  ASSERT_TRUE(n.listed && n.has_text) << "the native runner gave nothing for " << scenario << ":\n"
                                      << r.native_log;
  ASSERT_TRUE(w.listed && w.has_text)
      << "quorne-sim.exe under Wine gave nothing for " << scenario << ":\n"
      << r.windows_log;
  EXPECT_EQ(n.exit_code, w.exit_code);
  EXPECT_TRUE(n.text == w.text) << "transcripts differ; " << first_difference(n.text, w.text);
  EXPECT_EQ(n.has_json, w.has_json);
  EXPECT_TRUE(n.json == w.json) << "final parts differ; " << first_difference(n.json, w.json);
}

// The batch form is what the comparison reads; it must write what a single
// run prints for the same scenario (the transcript, the --json, the exit
// code; for a scenario that cannot run, the same error).
TEST_P(WineMatch, BatchRunWritesWhatASingleRunPrints) {
  const std::string scenario = GetParam();
  const Outcome &batch = runs().native.at(scenario);
  ASSERT_TRUE(batch.listed && batch.has_text) << runs().native_log;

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
    EXPECT_TRUE(read_file(json) == batch.json);
  } else {
    const size_t at = batch.text.find("error: ");
    ASSERT_NE(at, std::string::npos) << batch.text;
    const std::string message = batch.text.substr(at + 7, batch.text.find('\n', at) - at - 7);
    EXPECT_NE(read_file(err).find(message), std::string::npos)
        << "the single run does not report: " << message << "\nit said: " << read_file(err);
  }
}

std::string test_name(const testing::TestParamInfo<std::string> &info) {
  std::string name;
  for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, WineMatch, testing::ValuesIn(scenario_files()), test_name);

}  // namespace
