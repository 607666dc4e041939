// The runner's output files, written whole or not at all: whatever stops
// the writing (an exception, a signal that ends the process), the file
// that was at the path stays as it was and nothing else is left beside it.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "run_scenario.h"
#include "sim/runner/output_file.h"
#include "tests/support/read_file.h"

namespace fs = std::filesystem;

namespace {

using quorne_test::names_in;

// Half a megabyte, then whatever stop does.
template <class Stop>
void fill_then(std::ostream &out, Stop stop) {
  const std::string line(1000, 'x');
  for (int i = 0; i < 500; ++i) out << line << '\n';
  stop();
}

TEST(OutputFile, ACompleteWriteReplacesTheEarlierFile) {
  const quorne_test::TempDir temp;
  const std::string target = temp.file("out.json");
  std::ofstream(target) << "earlier";
  EXPECT_EQ(sim::write_whole(target, "{}\n"), "");
  EXPECT_EQ(quorne_test::read_file(target), "{}\n");
  EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"out.json"});
}

TEST(OutputFile, AWriteStoppedPartwayLeavesTheEarlierFileAndNoPart) {
  const quorne_test::TempDir temp;
  const std::string target = temp.file("out.json");
  std::ofstream(target) << "earlier";
  EXPECT_THROW(sim::write_whole(target,
                                [](std::ostream &out) {
                                  fill_then(out, [] { throw std::runtime_error("stopped"); });
                                }),
               std::runtime_error);
  EXPECT_EQ(quorne_test::read_file(target), "earlier");
  EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"out.json"});
  // No earlier file: none is left either.
  const std::string fresh = temp.file("fresh.svg");
  EXPECT_THROW(sim::write_whole(fresh,
                                [](std::ostream &out) {
                                  fill_then(out, [] { throw std::runtime_error("stopped"); });
                                }),
               std::runtime_error);
  EXPECT_FALSE(fs::exists(fresh));
}

// A run's outputs go in place together: while one is not written, none
// is, and the earlier files stay as they were with nothing beside them;
// once all are, each replaces its earlier file.
TEST(OutputFile, ASetOfOutputsIsPutInPlaceWholeOrNotAtAll) {
  const quorne_test::TempDir temp;
  const std::string a = temp.file("out.json"), b = temp.file("out.svg");
  std::ofstream(a) << "earlier";
  std::ofstream(b) << "earlier";
  const std::vector<std::string> both = {"out.json", "out.svg"};
  {
    sim::OutputSet set;
    EXPECT_EQ(set.add(a, [](std::ostream &out) { out << "{}"; }), "");
    EXPECT_EQ(set.add(temp.file("none/out.svg"), [](std::ostream &out) { out << "<svg/>"; }),
              "there is no folder " + temp.file("none"));
    EXPECT_EQ(quorne_test::read_file(a), "earlier") << "not in place before the others are written";
  }
  EXPECT_EQ(quorne_test::read_file(a), "earlier");
  EXPECT_EQ(names_in(temp.path()), both);
  {
    sim::OutputSet set;
    EXPECT_EQ(set.add(a, [](std::ostream &out) { out << "{}"; }), "");
    EXPECT_THROW(set.add(b,
                         [](std::ostream &out) {
                           fill_then(out, [] { throw std::runtime_error("stopped"); });
                         }),
                 std::runtime_error);
  }
  EXPECT_EQ(quorne_test::read_file(a), "earlier");
  EXPECT_EQ(quorne_test::read_file(b), "earlier");
  EXPECT_EQ(names_in(temp.path()), both);
  sim::OutputSet set;
  EXPECT_EQ(set.add(a, [](std::ostream &out) { out << "{}"; }), "");
  EXPECT_EQ(set.add(b, [](std::ostream &out) { out << "<svg/>"; }), "");
  EXPECT_EQ(quorne_test::read_file(b), "earlier");
  std::string failed;
  EXPECT_EQ(set.put_in_place(failed), "");
  EXPECT_EQ(quorne_test::read_file(a), "{}");
  EXPECT_EQ(quorne_test::read_file(b), "<svg/>");
  EXPECT_EQ(names_in(temp.path()), both);
}

TEST(OutputFile, AFolderThatIsNotThereIsNamed) {
  const quorne_test::TempDir temp;
  EXPECT_EQ(sim::write_whole(temp.file("none/out.json"), "{}"),
            "there is no folder " + temp.file("none"));
}

#if !defined(_WIN32)
// The signals' own action in the child, as a run started from a shell has
// it: under nohup SIGHUP comes ignored, and the runner rightly keeps it so.
void default_signals() {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) (void)std::signal(sig, SIG_DFL);
}

// A signal that ends the process in the middle of the write: its handler
// removes the partial file before the process ends as the signal says.
TEST(OutputFile, ASignalPartwayLeavesTheEarlierFileAndNoPart) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    const quorne_test::TempDir temp;
    const std::string target = temp.file("out.json");
    std::ofstream(target) << "earlier";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      default_signals();
      sim::guard_output_signals();
      (void)sim::write_whole(
          target, [sig](std::ostream &out) { fill_then(out, [sig] { (void)std::raise(sig); }); });
      _exit(0);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig;
    EXPECT_EQ(quorne_test::read_file(target), "earlier") << "signal " << sig;
    EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"out.json"}) << "signal " << sig;
  }
}

// The same with one output written and waiting for the next: both new
// files are removed.
TEST(OutputFile, ASignalWhileASetIsWrittenLeavesEveryEarlierFileAndNoPart) {
  const quorne_test::TempDir temp;
  const std::string a = temp.file("out.json"), b = temp.file("out.svg");
  std::ofstream(a) << "earlier";
  std::ofstream(b) << "earlier";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    default_signals();
    sim::guard_output_signals();
    sim::OutputSet set;
    (void)set.add(a, [](std::ostream &out) { out << "{}"; });
    (void)set.add(b, [](std::ostream &out) { fill_then(out, [] { (void)std::raise(SIGTERM); }); });
    _exit(0);  // not reached: the signal ends the process
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(quorne_test::read_file(a), "earlier");
  EXPECT_EQ(quorne_test::read_file(b), "earlier");
  EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"out.json", "out.svg"}));
}

// A device is written as it is, not replaced by a file.
TEST(OutputFile, ADeviceIsWrittenInPlace) {
  EXPECT_EQ(sim::write_whole("/dev/null", "{}"), "");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(sim::write_whole("/dev/full", "{}"), "No space left on device");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}
#endif

}  // namespace
