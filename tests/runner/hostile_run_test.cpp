// quorne-sim on runs a reviewer would try to break it with: legal
// scenarios whose numbers run past every size, outputs that cannot be
// written whole, files that never end. Each run is bounded by a timeout,
// so that a run that loops fails the test instead of hanging it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_scenario.h"
#include "tests/support/read_file.h"

namespace fs = std::filesystem;
using quorne_test::names_in;
using quorne_test::RunOptions;
using quorne_test::RunResult;

namespace {

constexpr int kRunSeconds = 120;  // a six-hole run takes well under a second, memcheck a few

nlohmann::json six_holes() {
  std::ifstream in(quorne_test::source_dir() + "/examples/six_holes.json");
  return nlohmann::json::parse(in);
}

std::string syslog_text(const nlohmann::json &part) {
  std::string out;
  for (const auto &piece : part["syslog"]) out += piece.get<std::string>();
  return out;
}

// A settings answer of a finite spacing or aspect ratio too large for any
// note's box, or a part whose own preferences are: the host refuses the
// note with a status, the library reports it and rolls the batch back, and
// the transcript, the JSON part and the drawing are all written, finite.
TEST(HostileRun, ANoteWhoseBoxIsNotFiniteIsRefusedAndTheDrawingEnds) {
  struct Case {
    const char *what;
    const char *edit;         // settings item edited to 1e308, or null
    bool part_prefs = false;  // the part's own spacing ratio 1e308, with a note of its own
    const char *refused_by;   // the call the library reports
  };
  const Case cases[] = {
      {"spacing ratio answered", "5", false, "UF_DRF_set_object_preferences"},
      {"aspect ratio answered", "6", false, "UF_DRF_set_object_preferences"},
      {"the part's spacing ratio", nullptr, true, "UF_DRF_create_note"},
  };
  for (const Case &c : cases) {
    nlohmann::json s = six_holes();
    if (c.edit) s["script"][3]["edits"] = {{c.edit, 1e308}};
    if (c.part_prefs) {
      s["part"]["preferences"] = {{"spacing_ratio", 1e308}};
      s["part"]["objects"] = {{{"name", "OLD"}, {"kind", "note"}, {"text", "古い注記"}}};
    }
    const quorne_test::TempDir temp;
    const std::string svg = temp.file("drawing.svg");
    RunOptions o;
    o.args = {"--svg", svg};
    o.timeout_seconds = kRunSeconds;
    const RunResult r = quorne_test::run_scenario_json(s, o);
    ASSERT_EQ(r.exit_code, 0) << c.what << " (124: the run did not end)\n" << r.out << r.err;
    EXPECT_NE(r.out.find("== undo marks"), std::string::npos) << c.what;
    ASSERT_TRUE(r.part.is_object()) << c.what;
    const std::string log = syslog_text(r.part);
    EXPECT_NE(log.find("ERROR code 1504"), std::string::npos) << c.what << "\n" << log;
    EXPECT_NE(log.find(c.refused_by), std::string::npos) << c.what << "\n" << log;
    EXPECT_TRUE(quorne_test::made_objects(r.part).empty()) << c.what << ": the batch rolled back";
    EXPECT_EQ(r.part["misuses"], 0) << c.what;
    const std::string drawing = quorne_test::read_file(svg);
    EXPECT_EQ(drawing.rfind("</svg>\n"), drawing.size() - 7) << c.what;
    EXPECT_EQ(drawing.find("inf"), std::string::npos) << c.what;
    EXPECT_EQ(drawing.find("nan"), std::string::npos) << c.what;
  }
}

// The numbers of every attribute of an SVG document, in order: each word
// of a value that reads whole as one.
std::vector<double> attribute_numbers(const std::string &svg) {
  std::vector<double> out;
  for (size_t at = svg.find("=\""); at != std::string::npos; at = svg.find("=\"", at)) {
    const size_t end = svg.find('"', at + 2);
    std::string value = svg.substr(at + 2, end - at - 2);
    for (char &c : value)
      if (c == '(' || c == ')' || c == ',') c = ' ';
    std::istringstream words(value);
    for (std::string w; words >> w;) {  // each word read whole as a number, inf and nan too
      char *rest = nullptr;
      const double x = std::strtod(w.c_str(), &rest);
      if (*rest == '\0') out.push_back(x);
    }
    at = end;
  }
  return out;
}

// The attribute name="..." of the first element that has it, after from.
double attribute(const std::string &svg, const std::string &name, size_t from = 0) {
  const size_t at = svg.find(" " + name + "=\"", from);
  return at == std::string::npos ? 0 : std::strtod(svg.c_str() + at + name.size() + 3, nullptr);
}

// Holes standing as far out as the doubles go, or a view's scale putting
// them there (each place a number; for the first pair, the extent between
// them past the doubles): the drawing ends, every number in it is one, and
// each hole's circle lies inside the picture's frame. Six holes as they
// are, beside.
TEST(HostileRun, ADrawingOfNumbersAsFarOutAsTheDoublesGoEndsAndIsFinite) {
  struct Case {
    const char *what;
    double left, right;  // the two holes' X; 0: as they are
    double view_scale;   // 0: as it is
  };
  const Case cases[] = {
      {"six holes", 0, 0, 0},
      {"holes at -1.79e308 and 1.79e308", -1.79e308, 1.79e308, 0},
      {"holes at 1.7e308 and 1.79e308", 1.7e308, 1.79e308, 0},
      {"a view scale of 1e306", 0, 0, 1e306},
  };
  size_t made_as_they_are = 0;
  for (const Case &c : cases) {
    nlohmann::json s = six_holes();
    if (c.view_scale != 0) s["part"]["views"][0]["scale"] = c.view_scale;
    if (c.left != 0) s["part"]["arcs"][0]["center"][0] = c.left;
    if (c.right != 0) s["part"]["arcs"][2]["center"][0] = c.right;
    const quorne_test::TempDir temp;
    const std::string svg_file = temp.file("drawing.svg");
    RunOptions o;
    o.args = {"--svg", svg_file};
    o.timeout_seconds = kRunSeconds;
    const RunResult r = quorne_test::run_scenario_json(s, o);
    ASSERT_EQ(r.exit_code, 0) << c.what << " (124: the run did not end)\n" << r.err;
    EXPECT_NE(r.out.find("== undo marks"), std::string::npos) << c.what;
    ASSERT_TRUE(r.part.is_object()) << c.what;
    // Every number, rule and text made, as for the six holes as they are.
    const size_t made = quorne_test::made_objects(r.part).size();
    if (made_as_they_are == 0) made_as_they_are = made;
    EXPECT_EQ(made, made_as_they_are) << c.what;
    const std::string svg = quorne_test::read_file(svg_file);
    ASSERT_EQ(svg.rfind("</svg>\n"), svg.size() - 7) << c.what;
    const std::vector<double> numbers = attribute_numbers(svg);
    ASSERT_GT(numbers.size(), 100u) << c.what;
    for (double x : numbers)
      ASSERT_TRUE(std::isfinite(x)) << c.what << ": " << x << " in the drawing";
    const size_t box = svg.find("viewBox=\"");
    std::istringstream view(svg.substr(box + 9));
    double vx = 0, vy = 0, vw = 0, vh = 0;
    view >> vx >> vy >> vw >> vh;
    const size_t group = svg.find("<g transform=\"scale(");
    const double k =
        group == std::string::npos ? 1 : std::strtod(svg.c_str() + group + 20, nullptr);
    size_t circles = 0;
    for (size_t at = svg.find("<circle"); at != std::string::npos;
         at = svg.find("<circle", at + 1)) {
      const double cx = attribute(svg, "cx", at) * k, cy = attribute(svg, "cy", at) * k;
      EXPECT_TRUE(cx >= vx && cx <= vx + vw && cy >= vy && cy <= vy + vh)
          << c.what << ": a hole at " << cx << ", " << cy << " outside the frame " << vx << " "
          << vy << " " << vw << " " << vh;
      ++circles;
    }
    EXPECT_EQ(circles, 6u) << c.what;
  }
}

}  // namespace

// A file size limit stops the write partway (as a full disk does): the run
// is a runner failure that says why, each file that was at an output's
// path before is still there as it was, and no partial file is left
// beside it; for --json, --svg, and each of --out-dir's three files.
TEST(HostileRun, AnOutputNotWrittenWholeLeavesTheEarlierFileAndNoPart) {
#if defined(_WIN32)
  GTEST_SKIP() << "ulimit -f is a POSIX shell's";
#else
  using quorne_test::shell_quote;
  struct Case {
    std::vector<std::string> options;  // OUT: the output's path
    std::vector<std::string> outputs;  // in the folder, each written over
  };
  const Case cases[] = {
      {{"--json", "OUT"}, {"out"}},
      {{"--svg", "OUT"}, {"out"}},
      {{"--out-dir", "OUT", "--with-svg"}, {"out/s.json", "out/s.svg", "out/s.txt"}},
  };
  for (const Case &c : cases) {
    const std::string what = c.options.front();
    const quorne_test::TempDir temp;
    const std::string scenario = temp.file("s.json"), target = temp.file("out");
    std::ofstream(scenario) << six_holes().dump();
    if (c.outputs.size() > 1) fs::create_directory(target);
    for (const std::string &output : c.outputs) std::ofstream(temp.file(output)) << "earlier";
    // Every output of the six holes is over 4 KiB (the limit's unit is 1024 bytes).
    std::string line = "ulimit -f 4; exec " + shell_quote(quorne_test::runner_path()) +
                       " --module " + shell_quote(quorne_test::library_module_path());
    for (const std::string &o : c.options) line += " " + shell_quote(o == "OUT" ? target : o);
    line += " " + shell_quote(scenario);
    const RunResult r = quorne_test::run_command("sh -c " + shell_quote(line));
    EXPECT_EQ(r.exit_code, 1) << what << "\n" << r.err;
    for (const std::string &output : c.outputs) {
      EXPECT_NE(r.err.find("quorne-sim: cannot write " + temp.file(output) + ": File too large"),
                std::string::npos)
          << what << "\n"
          << r.err;
      EXPECT_EQ(quorne_test::read_file(temp.file(output)), "earlier") << output;
    }
    EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"out", "s.json"})) << what;
    if (c.outputs.size() > 1) {
      EXPECT_EQ(names_in(target), (std::vector<std::string>{"s.json", "s.svg", "s.txt"}));
    }
  }
#endif
}

// A run whose drawing cannot be written (a full device) writes no JSON
// either: the earlier file at --json's path stays as it was, nothing
// beside it.
TEST(HostileRun, ARunThatCannotWriteOneOutputLeavesTheOthersEarlierFiles) {
#if defined(_WIN32)
  GTEST_SKIP() << "no /dev/full on Windows";
#else
  const quorne_test::TempDir temp;
  const std::string scenario = temp.file("s.json"), json = temp.file("out.json");
  std::ofstream(scenario) << six_holes().dump();
  std::ofstream(json) << "earlier";
  const RunResult r = quorne_test::run_program({quorne_test::runner_path(), "--module",
                                                quorne_test::library_module_path(), "--json", json,
                                                "--svg", "/dev/full", scenario});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("quorne-sim: cannot write /dev/full: No space left on device"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(quorne_test::read_file(json).substr(0, 40), "earlier");
  EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"out.json", "s.json"}));
#endif
}

// A batch of n holes in one selection, as bench/make_scenario holes writes it.
nlohmann::json holes_scenario(int n) {
  nlohmann::json arcs = nlohmann::json::array(), picks = nlohmann::json::array();
  for (int i = 0; i < n; ++i) {
    const std::string name = "H" + std::to_string(i);
    arcs.push_back({{"name", name},
                    {"center", {20 * (i % 100), 20 * (i / 100), 0}},
                    {"radius", (3 + i % 10) / 2.0}});
    picks.push_back(name);
  }
  return {{"part", {{"arcs", arcs}}},
          {"script",
           {{{"dialog", "single"}},
            {{"dialog", "point"}, {"point", {-50, -50, 0}}},
            {{"dialog", "point"}, {"point", {-300, 400, 0}}},
            {{"dialog", "menu"}},
            {{"dialog", "class"}, {"picks", picks}},
            {{"dialog", "class"}, {"action", "cancel"}}}}};
}

// One run with --json and --svg under address space limits a mebibyte
// apart, from too little to read the scenario up to the first that is
// enough: each run completes (exit 0, both outputs whole), or fails as
// the runner's (exit 1, one line that says so), never ended by a signal;
// a failed one leaves both earlier files as they were, and none leaves
// anything beside them.
TEST(HostileRun, UnderAnyMemoryLimitARunCompletesOrFailsLeavingTheEarlierFiles) {
#if defined(_WIN32)
  GTEST_SKIP() << "ulimit -v is a POSIX shell's";
#elif defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime takes more address space than ulimit -v leaves";
#else
  using quorne_test::shell_quote;
  const quorne_test::TempDir temp;
  const std::string scenario = temp.file("s.json"), json = temp.file("out.json"),
                    svg = temp.file("out.svg");
  std::ofstream(scenario) << holes_scenario(1000).dump();
  const std::string run = "exec " + shell_quote(quorne_test::runner_path()) + " --module " +
                          shell_quote(quorne_test::library_module_path()) + " --json " +
                          shell_quote(json) + " --svg " + shell_quote(svg) + " " +
                          shell_quote(scenario) + " >/dev/null";
  int failed = 0, completed_at = 0;
  for (int mib = 16; mib <= 1024 && !completed_at; ++mib) {
    std::ofstream(json) << "earlier";
    std::ofstream(svg) << "earlier";
    const std::string line = "ulimit -v " + std::to_string(mib * 1024) + "; " + run;
    const RunResult r = quorne_test::run_command("sh -c " + shell_quote(line));
    const std::string at = std::to_string(mib) + " MiB: ";
    ASSERT_TRUE(r.exit_code == 0 || r.exit_code == 1) << at << "exit " << r.exit_code << "\n"
                                                      << r.err;
    EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"out.json", "out.svg", "s.json"}))
        << at;
    if (r.exit_code == 0) {
      completed_at = mib;
      EXPECT_EQ(r.err, "") << at;
      const std::string j = quorne_test::read_file(json), d = quorne_test::read_file(svg);
      EXPECT_EQ(j.substr(j.size() - std::min<size_t>(j.size(), 2)), "}\n") << at;
      EXPECT_EQ(d.substr(d.size() - std::min<size_t>(d.size(), 7)), "</svg>\n") << at;
      break;
    }
    ++failed;
    EXPECT_EQ(r.err.rfind("quorne-sim: ", 0), 0u) << at << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << at << r.err;
    EXPECT_EQ(quorne_test::read_file(json), "earlier") << at << r.err;
    EXPECT_EQ(quorne_test::read_file(svg), "earlier") << at << r.err;
  }
  EXPECT_GT(failed, 0) << "16 MiB is not enough to read the scenario";
  EXPECT_GT(completed_at, 0) << "no run completed under 1 GiB";
#endif
}

// An output that would overwrite the scenario, or two outputs of one path,
// however spelt (in --out-dir, also in another case), are refused before
// the run: nothing is written.
TEST(HostileRun, OutputsThatNameTheScenarioOrEachOtherAreRefusedBeforeTheRun) {
  const quorne_test::TempDir temp;
  const std::string dir = temp.path(), scenario = temp.file("s.json");
  const std::string text = six_holes().dump();
  std::ofstream(scenario) << text;
  fs::create_directories(dir + "/a");
  fs::create_directories(dir + "/b");
  std::ofstream(dir + "/a/x.json") << text;
  std::ofstream(dir + "/b/x.json") << text;
  std::ofstream(dir + "/b/X.json") << text;
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {{"--json", scenario, scenario}, "--json " + scenario + " is the scenario"},
      {{"--svg", dir + "/./a/../s.json", scenario}, "is the scenario " + scenario + " itself"},
      {{"--json", dir + "/p", "--svg", dir + "/a/../p", scenario}, "--json and --svg both name"},
      {{"--out-dir", dir + "/a", dir + "/a/x.json"}, "is the scenario " + dir + "/a/x.json"},
      {{"--out-dir", dir, dir + "/a/x.json", dir + "/b/x.json"}, "both name " + dir + "/x.txt"},
      // One file where case is not told apart: refused on every system.
      {{"--out-dir", dir, dir + "/a/x.json", dir + "/b/X.json"},
       "name " + dir + "/x.txt and " + dir + "/X.txt, one file where case is not told apart"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> argv = {quorne_test::runner_path(), "--module",
                                     quorne_test::library_module_path()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const RunResult r = quorne_test::run_program(argv);
    EXPECT_EQ(r.exit_code, 2) << c.said << "\n" << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.said << ": the run did not start";
    EXPECT_EQ(quorne_test::read_file(scenario), text);
    EXPECT_EQ(quorne_test::read_file(dir + "/a/x.json"), text);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"a", "b", "s.json"})) << c.said;
  }
}

// A scenario that never ends is refused at once, not read until memory
// runs out: its first zero byte is no JSON.
TEST(HostileRun, ADeviceGivenAsTheScenarioIsRefusedQuickly) {
#if defined(_WIN32)
  GTEST_SKIP() << "no /dev/zero on Windows";
#else
  const RunResult r = quorne_test::run_program(
      {"timeout", std::to_string(kRunSeconds), quorne_test::runner_path(), "/dev/zero"});
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_EQ(r.err,
            "quorne-sim: scenario error in /dev/zero: not valid JSON: a zero byte at offset 0\n");
#endif
}

// A scenario through a pipe is read in pieces as it comes: a whole one
// runs as it does from its file; one that goes on without end is refused
// at its first zero byte at once, and one without a zero byte, under a
// memory limit, ends as the runner's failure when memory runs out (not
// killed, nor taken for the file's mistake).
TEST(HostileRun, AScenarioThroughAPipeIsReadAsItComes) {
#if defined(_WIN32)
  GTEST_SKIP() << "a POSIX shell's pipes";
#elif defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime takes more address space than ulimit -v leaves";
#else
  using quorne_test::shell_quote;
  const std::string file = quorne_test::source_dir() + "/examples/six_holes.json";
  const std::string runner = "exec timeout " + std::to_string(kRunSeconds) + " " +
                             shell_quote(quorne_test::runner_path()) + " --module " +
                             shell_quote(quorne_test::library_module_path()) + " /dev/stdin";
  const auto piped = [&](const std::string &writer, const std::string &limit = "") {
    return quorne_test::run_command("sh -c " + shell_quote(limit + writer + " | " + runner));
  };
  const RunResult from_file = quorne_test::run_program(
      {quorne_test::runner_path(), "--module", quorne_test::library_module_path(), file});
  ASSERT_EQ(from_file.exit_code, 0) << from_file.err;

  const RunResult whole = piped("cat " + shell_quote(file));
  EXPECT_EQ(whole.exit_code, 0) << whole.err;
  std::string expected = from_file.out;
  const std::string name = "scenario: six_holes.json\n";
  ASSERT_NE(expected.find(name), std::string::npos);
  expected.replace(expected.find(name), name.size(), "scenario: stdin\n");
  EXPECT_EQ(whole.out, expected);

  const RunResult endless = piped("{ cat " + shell_quote(file) + "; head -c 1 /dev/zero; yes; }");
  EXPECT_EQ(endless.exit_code, 2) << endless.err;
  EXPECT_EQ(endless.err,
            "quorne-sim: scenario error in /dev/stdin: not valid JSON: a zero byte at "
            "offset " +
                std::to_string(fs::file_size(file)) + "\n");

  const RunResult no_zero = piped("yes", "ulimit -v 262144; ");
  EXPECT_EQ(no_zero.exit_code, 1) << no_zero.err;
  EXPECT_EQ(no_zero.err, "quorne-sim: /dev/stdin: out of memory while reading the scenario\n");
#endif
}

// With no file left to open, iconv cannot load its CP932 tables: the
// runner says that its converter failed (exit 1), not that the scenario's
// texts hold characters code page 932 lacks.
TEST(HostileRun, ACodePageConverterThatCannotBeOpenedIsNamed) {
#if defined(_WIN32)
  GTEST_SKIP() << "iconv and ulimit -n are POSIX";
#elif defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime needs files of its own to check a call, so the
  // limit stops the runner before iconv does (UBSan reports a bad vptr).
  GTEST_SKIP() << "under the sanitizers the file limit stops their runtime first";
#else
  using quorne_test::shell_quote;
  const std::string line = "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n 4; exec " +
                           shell_quote(quorne_test::runner_path()) + " " +
                           shell_quote(quorne_test::source_dir() + "/examples/six_holes.json");
  const RunResult r = quorne_test::run_command("sh -c " + shell_quote(line));
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("six_holes.json: the code page 932 converter cannot be opened (iconv: "),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("cannot hold"), std::string::npos) << r.err;
#endif
}

// The scenario's description is the file's, not the runner's: a control
// character in it can neither move the terminal nor start a line that
// reads as a section of the transcript. Nor one in the file's name.
TEST(HostileRun, TheDescriptionIsPrintedWithItsControlsEscaped) {
  nlohmann::json s = nlohmann::json::object();
  s["description"] = "plate\x1b[2J\r\n== end\n\x7f";
  RunOptions o;
  o.want_json = false;
  o.timeout_seconds = kRunSeconds;
  const RunResult r = quorne_test::run_scenario_json(s, o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\ndescription: plate\\u001b[2J\\u000d\\u000a== end\\u000a\\u007f\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find("\n== end\n"), r.out.rfind("\n== end\n")) << "one end section:\n" << r.out;
#if !defined(_WIN32)  // a file's name there holds no control characters
  // The file's name, the same.
  const quorne_test::TempDir temp;
  const std::string file = temp.file("plate\x1b[2J\n== end.json");
  std::ofstream(file) << "{}";
  const RunResult named = quorne_test::run_program(
      {quorne_test::runner_path(), "--module", quorne_test::library_module_path(), file});
  EXPECT_EQ(named.exit_code, 0) << named.err;
  EXPECT_NE(named.out.find("\nscenario: plate\\u001b[2J\\u000a== end.json\n"), std::string::npos)
      << named.out;
  EXPECT_EQ(named.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(named.out.find("\n== end\n"), named.out.rfind("\n== end\n")) << named.out;
#endif
}

// The call trace is kept only for the JSON, which holds it; the
// transcript, which does not read it, is the same byte for byte without.
TEST(HostileRun, TheTranscriptIsTheSameWhetherTheTraceIsKeptOrNot) {
  for (const auto &e : fs::directory_iterator(fs::path(quorne_test::source_dir()) / "examples")) {
    if (e.path().extension() != ".json") continue;
    RunOptions traced, untraced;
    untraced.want_json = false;
    const RunResult a = quorne_test::run_scenario_file(e.path().string(), traced);
    const RunResult b = quorne_test::run_scenario_file(e.path().string(), untraced);
    EXPECT_EQ(a.exit_code, 0) << e.path();
    ASSERT_TRUE(a.part.is_object()) << e.path();
    EXPECT_FALSE(a.part["trace"].empty()) << e.path() << ": the JSON holds the trace";
    EXPECT_EQ(a.out, b.out) << e.path();
  }
}
