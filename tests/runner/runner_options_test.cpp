// quorne-sim's outputs as a user asks for them on the command line: the
// final part on standard output, the drawings of a batch, outputs refused
// before the run, scenario errors of a run on standard error, and the exit
// codes as --help states them. Each runs the library on the bundled part.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "run_scenario.h"
#include "tests/support/read_file.h"

namespace fs = std::filesystem;
using nlohmann::json;
using quorne_test::RunResult;

namespace runner_options {  // named: the test program is built as one unity source
namespace {

std::string six_holes_path() { return quorne_test::source_dir() + "/examples/six_holes.json"; }

json six_holes() {
  std::ifstream in(six_holes_path());
  return json::parse(in);
}

RunResult run(std::vector<std::string> args) {
  args.insert(args.begin(),
              {quorne_test::runner_path(), "--module", quorne_test::library_module_path()});
  return quorne_test::run_program(args);
}

TEST(RunnerOptions, JsonDashWritesThePartToStandardOutputInPlaceOfTheTranscript) {
  const RunResult dash = run({"--json", "-", six_holes_path()});
  ASSERT_EQ(dash.exit_code, 0) << dash.err;
  EXPECT_EQ(dash.err, "");
  EXPECT_EQ(dash.out.find("== session"), std::string::npos) << "no transcript";
  const json part = json::parse(dash.out);  // the whole of standard output
  const RunResult to_file = quorne_test::run_scenario_file(six_holes_path());
  ASSERT_TRUE(to_file.part.is_object());
  EXPECT_EQ(part, to_file.part);
}

// --svg - gives the drawing --svg FILE writes, on standard output, and
// leaves no file named "-" where it was run; standard output cannot take
// both the part and the drawing.
TEST(RunnerOptions, SvgDashWritesTheDrawingToStandardOutputInPlaceOfTheTranscript) {
  using quorne_test::shell_quote;
  const quorne_test::TempDir temp;
  const std::string runner = shell_quote(quorne_test::runner_path()) + " --module " +
                             shell_quote(quorne_test::library_module_path());
  const RunResult dash =
      quorne_test::run_command("cd " + shell_quote(temp.path()) + " && " + runner + " --svg - " +
                               shell_quote(six_holes_path()));
  ASSERT_EQ(dash.exit_code, 0) << dash.err;
  EXPECT_EQ(dash.err, "");
  EXPECT_FALSE(fs::exists(temp.file("-")));
  const std::string file = temp.file("six_holes.svg");
  ASSERT_EQ(run({"--svg", file, six_holes_path()}).exit_code, 0);
  EXPECT_NE(dash.out.find("<svg "), std::string::npos) << dash.out;
  EXPECT_EQ(dash.out, quorne_test::read_file(file))
      << "the whole of standard output, and nothing else";

  const RunResult both = run({"--json", "-", "--svg", "-", six_holes_path()});
  EXPECT_EQ(both.exit_code, 2);
  EXPECT_EQ(both.err, "quorne-sim: --json - and --svg - both name the standard output\n");
  EXPECT_EQ(both.out, "");
}

// --with-svg gives each scenario of a batch the drawing --svg gives it alone.
TEST(RunnerOptions, OutDirWithSvgWritesEachScenariosDrawing) {
  const quorne_test::TempDir temp;
  const std::string rotated = quorne_test::source_dir() + "/examples/rotated_view.json";
  const RunResult batch = run({"--with-svg", "--out-dir", temp.path(), six_holes_path(), rotated});
  ASSERT_EQ(batch.exit_code, 0) << batch.out << batch.err;
  for (const std::string &scenario : {six_holes_path(), rotated}) {
    const std::string stem = fs::path(scenario).stem().string();
    const std::string alone = temp.file(stem + ".alone.svg");
    ASSERT_EQ(run({"--svg", alone, scenario}).exit_code, 0) << scenario;
    const std::string drawn = quorne_test::read_file(temp.file(stem + ".svg"));
    EXPECT_NE(drawn.find("<svg "), std::string::npos) << stem;
    EXPECT_EQ(drawn, quorne_test::read_file(alone)) << stem;
  }
  // Without --with-svg a batch writes no drawing.
  const quorne_test::TempDir plain;
  ASSERT_EQ(run({"--out-dir", plain.path(), six_holes_path()}).exit_code, 0);
  EXPECT_FALSE(fs::exists(plain.file("six_holes.svg")));
  EXPECT_TRUE(fs::exists(plain.file("six_holes.txt")));
}

// A folder that takes no new files is found before the module runs, for
// --json, --svg and --out-dir alike; nothing is written anywhere.
TEST(RunnerOptions, AnOutputInAFolderThatTakesNoFilesIsRefusedBeforeTheRun) {
#if defined(_WIN32)
  GTEST_SKIP() << "folder permissions are POSIX ones";
#else
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  const quorne_test::TempDir temp;
  const fs::path locked = fs::path(temp.path()) / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string inside = (locked / "out.json").string();
  const std::vector<std::vector<std::string> > cases = {
      {"--json", inside, six_holes_path()},
      {"--svg", (locked / "d.svg").string(), six_holes_path()},
      {"--out-dir", locked.string(), six_holes_path()},
  };
  for (const auto &args : cases) {
    const RunResult r = run(args);
    EXPECT_EQ(r.exit_code, 2) << args[0] << "\n" << r.err;
    EXPECT_NE(r.err.find("quorne-sim: cannot write " + locked.string() + "/"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << args[0] << ": the run never started";
  }
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(locked));
#endif
}

// A scenario error that only the run finds (an answer for another dialog,
// a deselect of a hole not selected) names its script entry on standard
// error as well as in the transcript, alone or in a batch.
TEST(RunnerOptions, AScenarioErrorOfTheRunNamesItsScriptEntryOnStandardError) {
  struct Case {
    const char *name;
    size_t entry;  // the script entry replaced
    json answer;
    std::string op, said;
  };
  const Case cases[] = {
      {"another dialog's answer", 0, json{{"dialog", "class"}, {"picks", {"HOLE_A1"}}},
       "UF_UI_select_with_single_dialog",
       "answer script[0] is for a class selection dialog, but a single selection dialog opened"},
      {"deselect of a hole not selected", 4,
       json{{"dialog", "class"}, {"picks", {"HOLE_A1", "-HOLE_B1"}}},
       "UF_UI_select_with_class_dialog",
       "answer script[4]: deselect of 'HOLE_B1', which is not selected"},
  };
  for (const Case &c : cases) {
    const quorne_test::TempDir temp;
    json scenario = six_holes();
    scenario["script"][c.entry] = c.answer;
    const std::string path = temp.file("bad_answer.json");
    std::ofstream(path) << scenario.dump();
    const std::string line =
        "quorne-sim: scenario error in " + path + ", as it ran (in " + c.op + "): " + c.said;
    const RunResult alone = run({path});
    EXPECT_EQ(alone.exit_code, 4) << c.name << "\n" << alone.err;
    EXPECT_NE(alone.err.find(line), std::string::npos) << c.name << "\n" << alone.err;
    EXPECT_NE(alone.out.find("SCENARIO ERROR in " + c.op + ": " + c.said), std::string::npos)
        << c.name;
    fs::create_directory(temp.file("out"));
    const RunResult batch = run({"--out-dir", temp.file("out"), path});
    EXPECT_EQ(batch.exit_code, 4) << c.name;
    EXPECT_NE(batch.err.find(line), std::string::npos) << c.name << "\n" << batch.err;
  }
}

// As --help says: a host call made to fail, which the command reports
// (here in the system log), is part of a clean run.
TEST(RunnerOptions, AHostFailureTheCommandReportsIsACleanRun) {
  json scenario = six_holes();
  scenario["faults"] = json::array({json{{"op", "UF_CURVE_create_line"}, {"nth", 3}}});
  const RunResult r = quorne_test::run_scenario_json(scenario);
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  ASSERT_TRUE(r.part.is_object());
  EXPECT_FALSE(r.part["syslog"].empty()) << "the command reported the failure";
  EXPECT_EQ(r.part["misuses"], 0);
}

}  // namespace
}  // namespace runner_options
