// quorne-sim on modules of the tests' own: loaded by file name, entry points
// found by name, run, asked about unloading and unloaded (or kept), and
// what they did printed in the transcript and the JSON part.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_scenario.h"
#include "tests/support/read_file.h"

namespace fs = std::filesystem;
using quorne_test::RunOptions;
using quorne_test::RunResult;

namespace {

// The scenario most of the tests run. The coordinates 4, 5.25 and -6 have exact binary forms, so
// they print without rounding and compare equal after the trip through the module, the transcript
// and the JSON. They differ from each other and one is negative, so swapped axes or a lost sign
// would show.
const char kPointScenario[] = R"({
  "description": "one point, one note",
  "script": [ { "dialog": "point", "point": [4, 5.25, -6] } ]
})";

// Runs one scenario text against the given module file in a runner process of its own. A caller
// that names only the module gets the one-point script and a parsed JSON part; the tests that look
// only at the text or compare transcripts pass false for the JSON.
RunResult run_module(const std::string &module, const std::string &scenario = kPointScenario,
                     bool want_json = true) {
  RunOptions o;
  o.module = module;
  o.want_json = want_json;
  return quorne_test::run_scenario_text(scenario, o);
}

// Returns the position so that callers can check the order of two texts or search on from the last
// hit. It uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
// After a miss the caller goes on with npos, and a search started from npos finds nothing either,
// so later steps of a chained search fail too.
size_t find_or_fail(const std::string &hay, const std::string &needle, size_t from = 0) {
  const size_t at = hay.find(needle, from);
  EXPECT_NE(at, std::string::npos) << "missing: " << needle << "\nin:\n" << hay;
  return at;
}

TEST(Runner, RunsTheModuleAndPrintsWhatItDid) {
  const RunResult r = run_module(TEST_MODULE_unload);
  // Fatal, since the checks below index into the JSON part, and reading a missing key of a const
  // JSON value is undefined.
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  // The dialog's cue and the note's text come back from code page 932.
  const size_t dialog = find_or_fail(r.out, "dialog uc1616: \"テスト　点を指定\"");
  // The answer is printed with the script's own coordinates, and must come after the line of the
  // dialog that asked for it.
  const size_t answer = find_or_fail(r.out, "answered ok (4, 5.25, -6)");
  EXPECT_LT(dialog, answer);
  find_or_fail(r.out, "description: one point, one note\n");
  find_or_fail(r.out, "== objects left by the command (1)\n");
  // The note stands at the picked point: the position the dialog handed to the module is the one
  // the module passed on when it made the note.
  find_or_fail(r.out, "note, colour 1: \"点\" at (4, 5.25, -6), orientation 0");
  find_or_fail(r.out, "== undo marks (1)\n  mark 1 \"テスト\" visible\n");
  find_or_fail(r.out, "== host arrays not released: none\n");
  find_or_fail(r.out, "== misuse: none\n");

  ASSERT_TRUE(r.part.is_object());
  const auto notes = quorne_test::made_objects(r.part, "note");
  // Fatal, so that notes[0] below is never read from an empty list.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]["lines"], nlohmann::json::array({"点"}));
  // The JSON library compares numbers by value, so 4 and 4.0 are equal here whichever way the
  // runner writes them.
  EXPECT_EQ(notes[0]["origin"], nlohmann::json::array({4.0, 5.25, -6.0}));
  EXPECT_EQ(r.part["marks"].size(), 1u);
  EXPECT_EQ(r.part["marks"][0]["name"], "テスト");
  // Misuses are a count in the JSON part while leaks are a list with one entry for each array,
  // hence the two kinds of check.
  EXPECT_EQ(r.part["misuses"], 0);
  EXPECT_TRUE(r.part["leaks"].empty());
  // The trace holds the module's calls in order.
  std::vector<std::string> ops;
  for (const auto &t : r.part["trace"]) ops.push_back(t["op"]);
  const std::vector<std::string> expected = {"UF_initialize", "UF_UNDO_set_mark", "uc1616",
                                             "UF_DRF_create_note", "UF_terminate"};
  // The whole list is compared, so an extra, missing or swapped host call fails the test, not just
  // the absence of one of the five.
  EXPECT_EQ(ops, expected);
}

TEST(Runner, UnloadsTheModuleWhenItAnswersOne) {
  const RunResult r = run_module(TEST_MODULE_unload);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The answer and what the runner did about it stand on one line. The JSON part repeats them as
  // two fields, checked below.
  find_or_fail(r.out, "ufusr_ask_unload answered 1: module unloaded\n");
  // The module's static objects die at the unload, before the transcript.
  const size_t marker = find_or_fail(r.out, "[test module unloaded]");
  // The marker is printed as the module goes away, and the transcript's first lines only after
  // that, so a module still loaded while the transcript is printed would put the two the other way
  // round.
  EXPECT_LT(marker, r.out.find("scenario: "));
  EXPECT_EQ(r.part["module"]["unloaded"], true);
  EXPECT_EQ(r.part["module"]["unload_answer"], 1);
}

TEST(Runner, KeepsTheModuleWhenItAsksToStay) {
  const RunResult r = run_module(TEST_MODULE_keep);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  find_or_fail(r.out, "ufusr_ask_unload answered 2: module kept loaded\n");
  // Kept until the process ends: the marker comes after the transcript.
  const size_t marker = find_or_fail(r.out, "[test module unloaded]");
  // The heading searched for belongs to the transcript. Were it missing, find would give npos, the
  // largest value, and nothing is greater than that, so the check fails then as well.
  EXPECT_GT(marker, r.out.find("== script answers left unused"));
  EXPECT_EQ(r.part["module"]["unloaded"], false);
}

TEST(Runner, FindsTheModuleBesideItselfByDefault) {
  // A copy of the runner in a folder of its own, with a test module there
  // under the library's file name.
  const quorne_test::TempDir temp;
  const fs::path dir = temp.path();
  const fs::path runner = dir / "quorne-sim";
  // The copy keeps the file's attributes along with its contents, so the new file can still be
  // executed.
  fs::copy_file(quorne_test::runner_path(), runner);
  fs::copy_file(TEST_MODULE_unload, dir / "quorne.so");
  const fs::path scenario = dir / "point.json";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the runner opens it. The other tests write their scenarios the same way.
  std::ofstream(scenario) << kPointScenario;
  // No --module is given, so the module can only come from the default lookup. Running the copy,
  // not the built runner, makes sure that the quorne.so found is the one put beside it.
  const RunResult r = quorne_test::run_program({runner.string(), scenario.string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  find_or_fail(r.out, "module: quorne\n");
  find_or_fail(r.out, "\"点\" at (4, 5.25, -6)");
}

TEST(Runner, ModuleProblemsExitWithThree) {
  struct Case {
    std::string module;
    std::string message;
    std::string out;  // a module that loads but lacks an entry is released again
  };
  const quorne_test::TempDir temp;
  const fs::path dir = temp.path();
  const fs::path not_a_module = dir / "junk.so";
  std::ofstream(not_a_module) << "this is not a shared object";
  // One case for each stage of loading: no file at that path, a file the dynamic loader refuses,
  // and a module that loads but lacks an entry point. The last must be unloaded again, which its
  // marker on standard output shows.
  const Case cases[] = {
      {(dir / "absent.so").string(), "no module file", ""},
      {not_a_module.string(), "dlopen failed", ""},
      {TEST_MODULE_no_unload_export, "the module exports no ufusr_ask_unload",
       "[test module unloaded]\n"},
  };
  for (const Case &c : cases) {
    const RunResult r = run_module(c.module);
    EXPECT_EQ(r.exit_code, 3) << c.module << "\n" << r.out << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Compared whole, so no part of a transcript may appear: the first two cases print nothing and
    // the third only the marker of its unloading.
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(r.part.is_null()) << "no JSON part without a run";
  }
}

TEST(Runner, MisuseAndLeaksExitWithFour) {
  const RunResult misuse = run_module(TEST_MODULE_misuse);
  // A run that finishes but misuses the host still prints its transcript and JSON part. The exit
  // code alone sets it apart from a clean run.
  EXPECT_EQ(misuse.exit_code, 4) << misuse.out;
  find_or_fail(misuse.out, "MISUSE in UF_free");
  find_or_fail(misuse.out, "== misuse: 1\n");
  EXPECT_EQ(misuse.part["misuses"], 1);

  // The leak module shows two dialogs, so the script holds two answers, used in order. The arc is
  // there to give the class selection something to pick: one pick makes the returned array one
  // element long, which is the count expected in the leak line below.
  const std::string with_arc = R"({
    "part": { "arcs": [ { "name": "C1", "radius": 2 } ] },
    "script": [ { "dialog": "point" }, { "dialog": "class", "picks": ["C1"] } ]
  })";
  const RunResult leak = run_module(TEST_MODULE_leak, with_arc);
  EXPECT_EQ(leak.exit_code, 4) << leak.out;
  find_or_fail(leak.out, "  picked \"C1\"");
  find_or_fail(
      leak.out,
      "== host arrays not released (1)\n  from UF_UI_select_with_class_dialog, 1 elements\n");
  ASSERT_EQ(leak.part["leaks"].size(), 1u);
  EXPECT_EQ(leak.part["leaks"][0]["op"], "UF_UI_select_with_class_dialog");
  // With no misuse counted, the exit code of 4 comes from the unreleased array alone.
  EXPECT_EQ(leak.part["misuses"], 0);
}

TEST(Runner, ASessionLeftOpenWhenUfusrReturnsExitsWithFour) {
  // The open session is found only once ufusr has returned, so the message is filed under ufusr
  // and not under a host call. It counts as one misuse, like a bad call.
  const RunResult open = run_module(TEST_MODULE_open_session);
  EXPECT_EQ(open.exit_code, 4) << open.out;
  find_or_fail(open.out,
               "MISUSE in ufusr: returned with 1 API session still open: UF_initialize without its "
               "UF_terminate\n");
  find_or_fail(open.out, "== misuse: 1\n");
  EXPECT_EQ(open.part["misuses"], 1);

  // A module that ends its session, whose UF_terminate the host refuses,
  // left nothing open itself.
  const std::string refused = R"({
    "script": [ { "dialog": "point", "point": [4, 5.25, -6] } ],
    "faults": [ { "op": "UF_terminate" } ]
  })";
  const RunResult closed = run_module(TEST_MODULE_unload, refused);
  // The session check goes by the module having called UF_terminate and not by the call's success.
  // A failure the scenario asked for is no misuse, so the run still exits with 0.
  EXPECT_EQ(closed.exit_code, 0) << closed.out;
  EXPECT_EQ(closed.out.find("MISUSE"), std::string::npos) << closed.out;
}

TEST(Runner, AnswerForAnotherDialogIsFlaggedAndExitsWithFour) {
  // The module's only dialog is the point dialog uc1616, but the first answer is meant for a class
  // selection. The arc C1 exists, so the scenario itself is valid and the mismatch can only come
  // up during the run.
  const std::string scenario = R"({
    "part": { "arcs": [ { "name": "C1", "radius": 2 } ] },
    "script": [ { "dialog": "class", "picks": ["C1"] } ]
  })";
  const RunResult r = run_module(TEST_MODULE_unload, scenario);
  EXPECT_EQ(r.exit_code, 4) << r.out;
  const size_t error =
      find_or_fail(r.out, "SCENARIO ERROR in uc1616: answer script[0] is for a class");
  // The error comes first, then the dialog is answered as if cancelled, so the module ends in the
  // ordinary way and leaves no note.
  EXPECT_LT(error, find_or_fail(r.out, "  answered cancel"));
  find_or_fail(r.out, "== objects left by the command (0)\n");
  // The wrong answer is counted with the misuses, which is what raises the exit code to 4.
  EXPECT_EQ(r.part["misuses"], 1);
}

TEST(Runner, ScriptThatRunsOutCancelsTheDialog) {
  // An empty object is a valid scenario, with no answers at all. Unlike an answer for the wrong
  // dialog, a missing one counts as a plain cancel and the run exits with 0.
  const RunResult r = run_module(TEST_MODULE_unload, "{}");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  find_or_fail(r.out, "script ran out");
  find_or_fail(r.out, "== objects left by the command (0)\n");
}

TEST(Runner, OutDirRunsSeveralScenariosInOneProcess) {
  const quorne_test::TempDir temp;
  const fs::path dir = temp.path();
  const fs::path a = dir / "first.json", b = dir / "second.json", bad = dir / "broken.json";
  std::ofstream(a) << kPointScenario;
  std::ofstream(b) << "{}";
  // The arc lacks its radius, so this scenario is refused when it is read.
  std::ofstream(bad) << R"({"part": {"arcs": [{"name": "X"}]}})";
  const fs::path out = dir / "out";
  fs::create_directory(out);
  // The broken scenario stands between the two good ones, which shows that the batch carries on
  // after a failure.
  const RunResult r =
      quorne_test::run_program({quorne_test::runner_path(), "--module", TEST_MODULE_unload,
                                "--out-dir", out.string(), a.string(), bad.string(), b.string()});
  // The three runs end with 0, 2 and 0, and the process returns the highest, not the last.
  EXPECT_EQ(r.exit_code, 2) << "the worst of the runs";
  // The module is loaded afresh for each run that gets as far as loading
  // it, and unloaded after it.
  EXPECT_EQ(r.out,
            "[test module unloaded]\nfirst.json: exit 0\nbroken.json: exit 2\n"
            "[test module unloaded]\nsecond.json: exit 0\n");

  // Each transcript equals the one a run of its own prints.
  const RunResult single = run_module(TEST_MODULE_unload, kPointScenario, false);
  std::string alone = single.out;
  // 23 is the length of the marker with its newline. In the batch the module writes that line to
  // standard output and not into first.txt, so it is taken out of the single run's output before
  // the two are compared.
  alone.erase(alone.find("[test module unloaded]\n"), 23);
  std::string first = quorne_test::read_file(out / "first.txt");
  // The single run read its scenario from a file of another name.
  first.replace(first.find("first.json"), 10, "scenario.json");
  EXPECT_EQ(first, alone);
  EXPECT_NE(quorne_test::read_file(out / "second.txt").find("script ran out"), std::string::npos);
  EXPECT_NE(quorne_test::read_file(out / "broken.txt").find("part.arcs[0].radius: missing"),
            std::string::npos);
  // This first.json is the JSON part in the output folder; the scenario of the same name lies one
  // folder up.
  const auto part = nlohmann::json::parse(quorne_test::read_file(out / "first.json"));
  EXPECT_EQ(quorne_test::note_texts(part), std::vector<std::string>{"点"});
  // A scenario that fails to load still gets a text file with its errors, but no JSON part.
  EXPECT_FALSE(fs::exists(out / "broken.json"));
}

// What went wrong said plainly, and where: each case a command line, the
// exit code and a line of standard error.
TEST(Runner, FailuresOutsideTheScenarioSayWhatIsWrongAndWhere) {
  const quorne_test::TempDir temp;
  const fs::path dir = temp.path();
  const fs::path scenario = dir / "s.json";
  std::ofstream(scenario) << kPointScenario;
  // The folder named here is never created. The scenario file s serves twice: as the valid input
  // of each run, and in one case as an --out-dir value that exists but is no folder.
  const std::string missing = (dir / "missing").string(), s = scenario.string();
  struct Case {
    std::string option, value;
    int exit_code;
    std::string said;
  };
  const Case cases[] = {
      {"--out-dir", missing, 2,
       "quorne-sim: --out-dir " + missing + ": there is no such folder (make it first)\n"},
      {"--out-dir", s, 2, "quorne-sim: --out-dir " + s + ": not a folder\n"},
      // An output that cannot be written is refused before the run.
      {"--json", missing + "/part.json", 2,
       "quorne-sim: cannot write " + missing + "/part.json: there is no folder " + missing + "\n"},
      {"--svg", missing + "/d.svg", 2,
       "quorne-sim: cannot write " + missing + "/d.svg: there is no folder " + missing + "\n"},
      {"--json", dir.string(), 2,
       "quorne-sim: cannot write " + dir.string() + ": it is a folder\n"},
  };
  for (const Case &c : cases) {
    // Module and scenario are good in every case, so the exit code can only come from the option
    // under test.
    const RunResult r = quorne_test::run_program(
        {quorne_test::runner_path(), "--module", TEST_MODULE_unload, c.option, c.value, s});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.option << " " << c.value << "\n" << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.option << " " << c.value << "\n" << r.err;
    // The test module prints a marker when it is unloaded, so an empty standard output means it
    // was not even loaded.
    EXPECT_EQ(r.out, "") << c.option << " " << c.value << ": the module never ran";
  }
  // Being refused must not leave the folder behind: the runner reports a missing folder and does
  // not make it.
  EXPECT_FALSE(fs::exists(missing));
}

// Standard output that refuses the transcript (here /dev/full, a disk
// with no room) makes a clean run a runner failure, in each mode that
// prints there, and standard error says so.
TEST(Runner, AnUnwritableStandardOutputIsARunnerFailure) {
#if defined(_WIN32)
  GTEST_SKIP() << "/dev/full is a Linux device";
#else
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  using quorne_test::shell_quote;
  const quorne_test::TempDir temp;
  const fs::path scenario = fs::path(temp.path()) / "s.json";
  std::ofstream(scenario) << kPointScenario;
  const std::string runner =
      shell_quote(quorne_test::runner_path()) + " --module " + shell_quote(TEST_MODULE_unload);
  const fs::path out_dir = fs::path(temp.path()) / "out";
  fs::create_directory(out_dir);
  const std::string s = shell_quote(scenario.string());
  // The three modes that print to standard output: one scenario's transcript, the help text, and
  // the line of results for each scenario of a batch.
  const std::string modes[] = {s, "--help", "--out-dir " + shell_quote(out_dir.string()) + " " + s};
  for (const std::string &args : modes) {
    const std::string line = runner + " " + args;
    // The same command first runs with a standard output that works. It must exit with 0, so that
    // the failure below can only come from the redirection.
    ASSERT_EQ(quorne_test::run_command(line).exit_code, 0) << line;
    // The redirection is quoted into an inner shell so that it applies to the runner alone, while
    // standard error stays open to be read. Every write to /dev/full fails with the error for a
    // full disk, whose text the message must carry.
    const RunResult r = quorne_test::run_command("sh -c " + shell_quote(line + " >/dev/full"));
    EXPECT_EQ(r.exit_code, 1) << args;
    EXPECT_NE(r.err.find("quorne-sim: cannot write the standard output: No space left on device"),
              std::string::npos)
        << args << "\n"
        << r.err;
  }
#endif
}

// Answers the run never asked for are a warning in the transcript and on
// standard error, naming the first of them; a run that used them all says
// nothing.
TEST(Runner, ScriptAnswersLeftUnusedAreAWarning) {
  // The module asks for one point and uses script[0]. Of the three answers two are left, and
  // script[1] is the first of them.
  const std::string three = R"({"script": [ { "dialog": "point", "point": [4, 5.25, -6] },
                                            { "dialog": "menu" }, { "dialog": "point" } ]})";
  const RunResult r = run_module(TEST_MODULE_unload, three, false);
  // Leftover answers are only a warning and leave the exit code at 0.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  find_or_fail(
      r.out,
      "== script answers left unused: 2 (WARNING: the run ended before script[1] and those after "
      "it were asked)\n");
  find_or_fail(r.err, "quorne-sim: warning: ");
  find_or_fail(
      r.err,
      "2 script answers left unused (from script[1]): the run ended before they were asked\n");
  // The counterpart: with its single answer used, the transcript still has the line, with 0 and no
  // warning, and standard error stays empty.
  const RunResult one = run_module(TEST_MODULE_unload, kPointScenario, false);
  find_or_fail(one.out, "== script answers left unused: 0\n");
  EXPECT_EQ(one.err, "");
}

TEST(Runner, HelpExplainsEveryOption) {
  const RunResult r = quorne_test::run_program({quorne_test::runner_path(), "--help"});
  EXPECT_EQ(r.exit_code, 0);
  find_or_fail(r.out,
               "  --module PATH   the user-function module to load and run (default: quorne.so");
  find_or_fail(r.out, "  --out-dir DIR   run each scenario in turn and write DIR/NAME.txt");
  find_or_fail(r.out, "DIR must exist");
  // These may stand anywhere in the text; only the exit codes below are held to an order.
  for (const char *option :
       {"--json FILE", "--json - writes it to standard output", "--svg FILE",
        "--svg - writes it to standard output", "--interactive", "--with-svg", "--version",
        "an output that cannot be written is refused before the run"})
    find_or_fail(r.out, option);
  // Each exit code, in order, with what it means.
  size_t at = find_or_fail(r.out, "exit codes:\n");
  for (const char *code :
       {"  0  the run finished cleanly; a host call made to fail and what the command said\n",
        "  1  quorne-sim itself failed",
        "  2  a bad command line, an output that cannot be written",
        "  3  the module cannot be loaded", "  4  the run finished, but the host flagged misuse",
        "  with --out-dir, the highest of the runs' codes\n"})
    at = find_or_fail(r.out, code, at);
}

// The release named by --version and at the head of every transcript and
// JSON part is the one the file VERSION gives.
TEST(Runner, NamesItsReleaseFromTheVersionFile) {
  // Only the first line counts. getline drops its newline, which the comparisons below add back
  // themselves.
  std::ifstream in(quorne_test::source_dir() + "/VERSION");
  std::string version;
  ASSERT_TRUE(std::getline(in, version));
  ASSERT_FALSE(version.empty());
  const RunResult asked = quorne_test::run_program({quorne_test::runner_path(), "--version"});
  EXPECT_EQ(asked.exit_code, 0);
  EXPECT_EQ(asked.out, "quorne-sim " + version + "\n");
  EXPECT_EQ(asked.err, "");
  const RunResult r = run_module(TEST_MODULE_unload);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The transcript's head must follow straight after the unload marker, which is 23 characters
  // long with its newline. With both texts missing the two sides would be npos and 22, so the
  // check fails then too.
  EXPECT_EQ(r.out.find("quorne-sim " + version + "\nscenario: scenario.json\n"),
            r.out.find("[test module unloaded]\n") + 23)
      << r.out;
  EXPECT_EQ(r.part["version"], version);
}

TEST(Runner, UsageErrorsExitWithTwo) {
  // In turn: no arguments, an unknown option, two scenarios without --out-dir, an option without
  // its value, --json together with --out-dir, and --with-svg on a single scenario.
  const std::vector<std::vector<std::string>> cases = {{},
                                                       {"--bogus", "x.json"},
                                                       {"a.json", "b.json"},
                                                       {"--json"},
                                                       {"--out-dir", "d", "--json", "j", "a.json"},
                                                       {"--with-svg", "a.json"}};
  for (const std::vector<std::string> &args : cases) {
    std::vector<std::string> argv = {quorne_test::runner_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string said;
    for (const std::string &a : args) said += " " + a;
    const RunResult r = quorne_test::run_program(argv);
    EXPECT_EQ(r.exit_code, 2) << said;
    // A scenario that cannot be read also exits with 2, so the usage text is what shows that the
    // command line was refused. None of the files named here has to exist.
    EXPECT_NE(r.err.find("usage: quorne-sim"), std::string::npos) << said << r.err;
  }
}

// A misspelt option is answered with the options nearest it, as a misspelt
// field of the scenario is; one unlike any with none.
TEST(Runner, AMisspeltOptionGetsTheNearestOptions) {
  // The last row has no near option. Its text ends in a newline right after the name, so any
  // suggestion there would fail the comparison.
  const struct {
    const char *typed;
    const char *said;
  } cases[] = {
      {"--jsn", "quorne-sim: unknown option --jsn (nearest: --json)\n"},
      {"--outdir", "quorne-sim: unknown option --outdir (nearest: --out-dir)\n"},
      {"--interactiv", "quorne-sim: unknown option --interactiv (nearest: --interactive)\n"},
      {"--with-sv", "quorne-sim: unknown option --with-sv (nearest: --with-svg)\n"},
      {"--bogus", "quorne-sim: unknown option --bogus\n"},
  };
  for (const auto &c : cases) {
    const RunResult r = quorne_test::run_program({quorne_test::runner_path(), c.typed, "a.json"});
    EXPECT_EQ(r.exit_code, 2) << c.typed;
    // rfind from position 0 can match only at the start, so this asks whether standard error
    // begins with the message. What follows it is left open.
    EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "") << c.typed;
  }
}

}  // namespace
