// The quorne command as a user meets it: its command line, the scenario a
// relative path names, the packages each command asks for, the checks on
// their own, and what the test command and the build print. Each case runs
// the real script in a scratch copy of the tree whose tools (cmake, ctest,
// clang-format, clang-tidy, setup-debian, quorne-sim...) are the stand-in
// tests/quorne/stub, so that nothing is built or installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_scenario.h"
#include "tests/support/read_file.h"

namespace fs = std::filesystem;
using quorne_test::RunResult;
using quorne_test::shell_quote;
using quorne_test::source_dir;
using quorne_test::TempDir;

namespace {

using quorne_test::read_file;

void write_file(const std::string &path, const std::string &text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// The tree as the script sees it: the script itself, VERSION (another
// release than the real one, so that --version is seen to read it), the
// bundled examples, and stand-ins for every tool it runs.
class Scratch {
 public:
  Scratch() {
    const std::string src = source_dir();
    fs::copy_file(src + "/quorne", root() + "/quorne");
    write_file(root() + "/VERSION", "9.8.7\n");
    fs::copy(src + "/examples", root() + "/examples");
    const std::string stub = src + "/tests/quorne/stub";
    for (const char *tool : {"cmake", "ctest", "clang-format", "clang-tidy", "wine", "wineserver"})
      fs::create_symlink(stub, bin() + "/" + tool);
    for (const char *script : {"setup-debian", "wine-prefix"})
      fs::create_symlink(stub, root() + "/scripts/" + script);
    for (const char *program : {"quorne-sim", "fault_sweep_test"})
      fs::create_symlink(stub, root() + "/build/default/bin/" + program);
    write_file(root() + "/model/checked.cpp", "int checked;\n");
  }

  std::string root() const { return dir_.path() + "/tree"; }
  std::string bin() const { return dir_.path() + "/stub-bin"; }
  std::string log_path() const { return dir_.path() + "/tools.log"; }
  // The tools run, one "NAME ARGS" line each, in order.
  std::vector<std::string> tools_run() const { return lines_of(read_file(log_path())); }

  // sh quorne ARGS... (the script as given, e.g. "./quorne" or "../quorne")
  // from the folder at, relative to the tree; env is put before it.
  RunResult run(const std::string &args, const std::string &at = ".",
                const std::string &env = "") const {
    return quorne_test::run_command(
        "cd " + shell_quote(root() + "/" + at) + " && env PATH=" + shell_quote(bin()) +
        ":\"$PATH\" STUB_LOG=" + shell_quote(log_path()) +
        // a lane's marks, as a run inside the test command's other lanes inherits
        // them: the script must not take them for its own
        " lane=build/no-lane lane_step=6 " + env + " " + args);
  }

 private:
  TempDir dir_;
  struct Folders {
    explicit Folders(const std::string &base) {
      for (const char *d : {"tree/scripts", "tree/build/default/bin", "stub-bin"})
        fs::create_directories(base + "/" + d);
    }
  } folders_{dir_.path()};
};

// --- the command line ---

struct CommandLine {
  const char *args;
  int exit_code;
  const char *out;  // in standard output ("" for nothing asked)
  const char *err;  // in standard error
};

const CommandLine kCommandLines[] = {
    {"--help", 0, "./quorne check [format|tidy]", ""},
    {"-h", 0, "./quorne --version", ""},
    {"", 2, "", "./quorne example [SCENARIO]"},
    {"tests", 2, "", "quorne: no command tests; did you mean test?"},
    {"frobnicate", 2, "", "quorne: no command frobnicate (./quorne --help lists the commands)"},
    {"test extra", 2, "", "quorne: test takes no arguments (given: extra)"},
    {"dist --fast", 2, "", "quorne: dist takes no arguments (given: --fast)"},
    {"coverage now", 2, "", "quorne: coverage takes no arguments"},
    {"--version again", 2, "", "quorne: --version takes no arguments"},
    {"example six_holes wcs_plate", 2, "", "quorne: example takes one scenario, not 2"},
    {"check lint", 2, "", "quorne: check takes format or tidy, not lint"},
    {"check format tidy", 2, "", "quorne: check takes format or tidy, or nothing"},
    {"--version", 0, "quorne 9.8.7\n", ""},
};

TEST(QuorneCommandLine, AnswersEachCommandLineAsTheUsageSays) {
  for (const CommandLine &c : kCommandLines) {
    SCOPED_TRACE(std::string("./quorne ") + c.args);
    Scratch tree;
    const RunResult r = tree.run(std::string("./quorne ") + c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_TRUE(contains(r.out, c.out)) << r.out;
    EXPECT_TRUE(contains(r.err, c.err)) << r.err;
    if (c.exit_code != 0) {
      EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // A refused command line installs, builds and runs nothing.
    EXPECT_TRUE(tree.tools_run().empty());
  }
}

TEST(QuorneCommandLine, UsageIsTheScriptsLeadingCommentNamingEveryCommand) {
  Scratch tree;
  const RunResult r = tree.run("./quorne --help");
  ASSERT_EQ(r.exit_code, 0);
  // Every line of the usage is a line of the script's leading comment.
  const std::vector<std::string> script = lines_of(read_file(tree.root() + "/quorne"));
  const std::vector<std::string> usage = lines_of(r.out);
  ASSERT_LT(usage.size(), script.size());
  for (size_t i = 0; i < usage.size(); i++) {
    const std::string &line = script[i + 1];
    EXPECT_EQ(line.substr(0, 1), "#") << line;
    EXPECT_EQ(usage[i], line.size() > 2 ? line.substr(2) : "") << "usage line " << i;
  }
  // ...all of it: the line after it is no comment.
  EXPECT_NE(script[usage.size() + 1].substr(0, 1), "#");
  for (const char *command :
       {"./quorne example", "./quorne dist", "./quorne test", "./quorne check", "./quorne coverage",
        "./quorne --version", "./quorne --help"})
    EXPECT_TRUE(contains(r.out, command)) << command;
}

// The usage is read from the script's own file wherever the user stands,
// not from a path that held only where the script was started.
TEST(QuorneCommandLine, UsageIsTheSameFromEveryFolder) {
  Scratch tree;
  fs::create_directories(tree.root() + "/parts/deeper");
  const RunResult here = tree.run("./quorne --help");
  ASSERT_EQ(here.exit_code, 0) << here.err;
  ASSERT_TRUE(contains(here.out, "./quorne example [SCENARIO]")) << here.out;
  const struct {
    const char *at;
    const char *command;
  } cases[] = {
      {"examples", "../quorne --help"},
      {"parts/deeper", "../../quorne -h"},
      {"examples", "sh ../quorne --help"},
      {"examples", "../quorne"},  // no command: the usage on standard error, exit 2
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.at) + ": " + c.command);
    const RunResult r = tree.run(c.command, c.at);
    const bool asked = contains(c.command, "-h");
    EXPECT_EQ(r.exit_code, asked ? 0 : 2) << r.err;
    EXPECT_EQ(asked ? r.out : r.err, here.out);
    EXPECT_EQ(asked ? r.err : r.out, "");
  }
}

// --- the scenario of ./quorne example ---

struct ScenarioCase {
  const char *at;        // where the user stands, relative to the tree
  const char *command;   // what the user types there
  const char *scenario;  // the file that must be run, relative to the tree
};

const ScenarioCase kScenarios[] = {
    {".", "./quorne example", "examples/six_holes.json"},
    {".", "./quorne example wcs_plate", "examples/wcs_plate.json"},
    {".", "./quorne example three_batches.json", "examples/three_batches.json"},
    {".", "./quorne example examples/rotated_view.json", "examples/rotated_view.json"},
    {"parts", "../quorne example part.json", "parts/part.json"},
    {"parts/deeper", "../../quorne example ../part.json", "parts/part.json"},
    {"parts", "sh ../quorne example wcs_plate", "examples/wcs_plate.json"},
};

TEST(QuorneExample, RunsTheScenarioTheUserNamesFromWhereTheUserStands) {
  for (const ScenarioCase &c : kScenarios) {
    SCOPED_TRACE(std::string(c.at) + ": " + c.command);
    Scratch tree;
    write_file(tree.root() + "/parts/part.json", "{\"the user's own\": true}\n");
    fs::create_directories(tree.root() + "/parts/deeper");
    const RunResult r = tree.run(c.command, c.at);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "the scenario:\n" + read_file(tree.root() + "/" + c.scenario)) << r.out;
  }
}

TEST(QuorneExample, NamesTheBundledScenariosWhenNoneMatches) {
  Scratch tree;
  const RunResult r = tree.run("../quorne example part.json", "examples");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_TRUE(contains(r.err,
                       "quorne: no scenario part.json (neither a file nor "
                       "examples/part.json)"))
      << r.err;
  for (const char *name : {"six_holes", "wcs_plate", "rotated_view", "three_batches"})
    EXPECT_TRUE(contains(r.err, std::string("\n  ") + name + "\n")) << r.err;
  EXPECT_TRUE(tree.tools_run().empty());
}

// --- the packages each command asks for ---

// The packages of these sets, as scripts/setup-debian --list prints them.
std::set<std::string> packages(const std::string &sets) {
  const RunResult r = quorne_test::run_command(shell_quote(source_dir() + "/scripts/setup-debian") +
                                               " --list " + sets);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = lines_of(r.out);
  return std::set<std::string>(lines.begin(), lines.end());
}

TEST(QuorneSetup, EachCommandAsksForTheSetsItNeeds) {
  const struct {
    const char *command;
    const char *sets;
  } cases[] = {
      {"./quorne example", "setup-debian native"},
      {"./quorne dist", "setup-debian native windows bundle"},
      {"./quorne check", "setup-debian native lint"},
      {"./quorne test", "setup-debian "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    Scratch tree;
    tree.run(c.command);
    const std::vector<std::string> run = tree.tools_run();
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(run.front(), c.sets);
  }
}

TEST(QuorneSetup, TheExampleAndTheBundleInstallNoTestTool) {
  const std::set<std::string> all = packages("");
  const std::set<std::string> example = packages("native");
  const std::set<std::string> dist = packages("native windows bundle");
  for (const char *tool : {"wine", "wine32:i386", "wine64", "valgrind", "clang", "gcovr",
                           "clang-tidy", "libbenchmark-dev"}) {
    EXPECT_EQ(all.count(tool), 1u) << tool << " is installed by the test command";
    EXPECT_EQ(example.count(tool), 0u) << tool;
    EXPECT_EQ(dist.count(tool), 0u) << tool;
  }
  for (const char *needed : {"cmake", "g++", "libgtest-dev", "nlohmann-json3-dev"})
    EXPECT_EQ(example.count(needed), 1u) << needed;
  for (const char *needed :
       {"g++-mingw-w64-i686", "binutils-mingw-w64-i686", "g++-mingw-w64-x86-64",
        "binutils-mingw-w64-x86-64", "googletest", "cmark-gfm", "zip"})
    EXPECT_EQ(dist.count(needed), 1u) << needed;
  // The sets together are everything, and nothing twice.
  std::set<std::string> joined;
  size_t listed = 0;
  for (const char *set :
       {"native", "windows", "bundle", "wine", "pictures", "lint", "checks", "mutate", "bench"}) {
    for (const std::string &p : packages(set)) {
      joined.insert(p);
      listed++;
    }
  }
  EXPECT_EQ(joined, all);
  EXPECT_EQ(listed, all.size());
}

TEST(QuorneSetup, RefusesASetItDoesNotHave) {
  const RunResult r = quorne_test::run_command(shell_quote(source_dir() + "/scripts/setup-debian") +
                                               " --list natve");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_TRUE(contains(r.err, "setup-debian: no package set natve")) << r.err;
  EXPECT_TRUE(r.out.empty());
}

// --- the checks on their own ---

TEST(QuorneCheck, EachCheckRunsAloneAndNamesWhatItFound) {
  const struct {
    const char *check;
    const char *mark;  // written into the checked file; "" for none
    int exit_code;
    const char *found;    // in the output
    const char *not_run;  // a tool that must not run
  } cases[] = {
      {"format", "", 0, "==> format: the sources against .clang-format: ok in", "clang-tidy"},
      {"format", "DRIFT", 1,
       "not laid out as .clang-format says (clang-format -i FILE mends it):\n"
       "  model/checked.cpp\n",
       "clang-tidy"},
      {"tidy", "", 0, "==> clang-tidy: the library and the simulated host: ok in", "clang-format"},
      {"tidy", "FINDING", 1, "  model/checked.cpp:3:5: warning: the file is marked FINDING",
       "clang-format"},
      {"", "DRIFT FINDING", 1, "  model/checked.cpp:3:5: warning", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string("check ") + c.check + " on " + c.mark);
    Scratch tree;
    write_file(tree.root() + "/model/checked.cpp", std::string("// ") + c.mark + "\n");
    const RunResult r = tree.run(std::string("./quorne check ") + c.check);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, c.found)) << r.out;
    if (c.exit_code != 0) {
      EXPECT_TRUE(contains(r.out, "FAILED:")) << r.out;
    }
    for (const std::string &tool : tree.tools_run()) {
      if (*c.not_run) {
        EXPECT_NE(tool.rfind(c.not_run, 0), 0u) << tool;
      }
    }
  }
}

// --- what the test command and the build print ---

TEST(QuorneTest, EachStepOfTheFirstLaneEndsWithItsResultAndTime) {
  Scratch tree;
  const RunResult r = tree.run("./quorne test", ".", "STUB_FAIL='ctest --preset default *'");
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  const std::vector<std::string> out = lines_of(r.out);
  const char *first_lane[] = {
      "format: the sources against .clang-format",
      "native: configure and build",
      "clang-tidy: the library and the simulated host",
      "native: tests",
      "native: fault sweep figures",
      "memcheck: each test program whole under valgrind (the sweep every 53rd call)",
  };
  for (const char *step : first_lane) {
    SCOPED_TRACE(step);
    const std::string title = std::string("==> ") + step;
    const std::string result = std::string("native: tests") == step ? "FAILED" : "ok";
    size_t i = 0;
    while (i < out.size() && out[i] != title) i++;
    ASSERT_LT(i, out.size()) << r.out;
    // The step's own output may follow; then its result, before any other step's title.
    size_t j = i + 1;
    while (j < out.size() && out[j].rfind(title + ": ", 0) != 0) {
      if (out[j].rfind("==> ", 0) == 0)
        ADD_FAILURE() << "a step began before its result: " << out[j];
      j++;
    }
    ASSERT_LT(j, out.size()) << r.out;
    EXPECT_EQ(out[j].rfind(title + ": " + result + " in ", 0), 0u) << out[j];
    EXPECT_EQ(out[j].substr(out[j].size() - 2), " s") << out[j];
  }
  EXPECT_TRUE(contains(r.out, "FAILED:\n  native: tests")) << r.out;
}

// Whether the tools were run in this order, each as a line of the log that
// is the text given or it followed by more arguments, with others between.
::testing::AssertionResult ran_in_order(const std::vector<std::string> &run,
                                        const std::vector<std::string> &expected) {
  size_t at = 0;
  for (const std::string &e : expected) {
    while (at < run.size() && run[at] != e && run[at].rfind(e + " ", 0) != 0) at++;
    if (at == run.size())
      return ::testing::AssertionFailure() << "not run, or not after the one before: " << e;
    at++;
  }
  return ::testing::AssertionSuccess();
}

TEST(QuorneTest, TheWindowsLanesRunBesideTheFirstEachInItsOwnPrefix) {
  Scratch tree;
  const RunResult r = tree.run("./quorne test", ".", "STUB_FAIL='ctest --preset mingw64 *'");
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  // Each step of the other lanes printed once, as it ends, with its result.
  const struct {
    const char *step;
    const char *result;
  } beside[] = {
      {"windows: configure and build (i686-w64-mingw32)", "ok"},
      {"windows: Wine prefix", "ok"},
      {"windows: test programs under Wine", "ok"},
      {"sanitizers: configure and build (ASan, UBSan)", "ok"},
      {"sanitizers: tests", "ok"},
      {"fuzz: configure and build (clang, libFuzzer)", "ok"},
      {"windows64: configure and build (x86_64-w64-mingw32)", "ok"},
      {"windows64: Wine prefix (64-bit)", "ok"},
      {"windows64: test programs under 64-bit Wine", "FAILED"},
  };
  const std::vector<std::string> out = lines_of(r.out);
  for (const auto &b : beside) {
    const std::string line = std::string("==> (beside) ") + b.step + ": " + b.result + " in ";
    size_t printed = 0;
    for (const std::string &l : out) printed += l.rfind(line, 0) == 0;
    EXPECT_EQ(printed, 1u) << line << "\n" << r.out;
  }
  EXPECT_TRUE(contains(r.out, "FAILED:\n  windows64: test programs under 64-bit Wine\n")) << r.out;
  // The checks that read both builds, after both lanes.
  EXPECT_TRUE(contains(r.out, "==> windows: both quorne.dll's tables, Wine against native: ok in "))
      << r.out;
  EXPECT_TRUE(contains(r.out, "==> dist: the release bundles, unpacked and checked: ok in "))
      << r.out;

  // Each build, its prefix and its one kept wineserver, from the start of
  // its lane to the checks after both.
  const std::vector<std::string> run = tree.tools_run();
  const std::string in32 = " (in build/mingw/wine, win32)",
                    in64 = " (in build/mingw64/wine, win64)";
  EXPECT_TRUE(ran_in_order(
      run, {"cmake --preset mingw", "cmake --build --preset mingw", "wine-prefix build/mingw/wine",
            "wineserver -p" + in32, "wine cmd /c exit" + in32, "ctest --preset mingw",
            "ctest --preset windows", "cmake --build --preset dist", "ctest --preset dist",
            "wineserver -k" + in32}));
  EXPECT_TRUE(ran_in_order(
      run, {"cmake --preset mingw64", "cmake --build --preset mingw64",
            "wine-prefix --win64 build/mingw64/wine", "wineserver -p" + in64,
            "wine cmd /c exit" + in64, "ctest --preset mingw64", "ctest --preset windows",
            "cmake --build --preset dist64", "ctest --preset dist", "wineserver -k" + in64}));
  for (const std::string &tool : run) EXPECT_FALSE(contains(tool, "(in no prefix")) << tool;
}

TEST(QuorneDist, WritesBothBundlesOrNeither) {
  const struct {
    const char *fail;  // the stand-in call that fails, "" for none
    int exit_code;
    const char *out;  // all of standard output
    const char *err;  // in standard error
  } cases[] = {
      {"", 0, "dist/quorne-9.8.7-win32.zip\ndist/quorne-9.8.7-win64.zip\n", ""},
      {"cmake --build --preset dist64", 1, "",
       "quorne: the bundles could not be made (build/dist.log)"},
      {"cmake --preset mingw", 1, "", "cmake: failing, as the test asked"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string("failing: ") + c.fail);
    Scratch tree;
    const RunResult r = tree.run("./quorne dist", ".", "STUB_FAIL=" + shell_quote(c.fail));
    EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(contains(r.err, c.err)) << r.err;
    if (c.exit_code == 0) {
      EXPECT_TRUE(ran_in_order(tree.tools_run(),
                               {"cmake --preset mingw", "cmake --build --preset dist",
                                "cmake --preset mingw64", "cmake --build --preset dist64"}));
    }
  }
}

TEST(QuorneExample, ClearsTheProgressLineBeforeWritingItAgain) {
  Scratch tree;
  // script(1) gives the command a terminal, where the progress is shown.
  const RunResult r = tree.run("script -qec './quorne example' /dev/null", ".",
                               "STUB_BUILD_STEPS=3 STUB_BUILD_SLEEP=1");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  size_t rewrites = 0;
  for (size_t at = r.out.find('\r'); at != std::string::npos; at = r.out.find('\r', at + 1)) {
    if (at + 1 < r.out.size() && r.out[at + 1] == '\n') continue;  // the terminal's line end
    rewrites++;
    EXPECT_EQ(r.out.compare(at, 4, "\r\033[K"), 0)
        << "a rewrite without clearing the line at " << at;
  }
  EXPECT_GE(rewrites, 2u) << r.out;
  EXPECT_TRUE(contains(r.out, "quorne: built in ")) << r.out;
}

}  // namespace
