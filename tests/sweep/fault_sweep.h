// The fault sweep: a scenario is run once cleanly, then again once for
// every injectable host call k of that clean run, with call k failing once
// (transient) or with every call from k on failing (persistent), each with
// a positive and a negative status. Every run is checked against what the
// library promises: a normal end, one report per failing checked call,
// the part as the last finished batch left it, nothing leaked.
#ifndef QUORNE_TESTS_SWEEP_FAULT_SWEEP_H
#define QUORNE_TESTS_SWEEP_FAULT_SWEEP_H

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/world.h"

namespace sweep {

// One CHECK_CALL of the library's sources: the path as reports quote it,
// the line, and the call's source text as written (UTF-8).
struct Site {
  std::string file;
  int line = 0;
  std::string text;
};

// Every checked call in command/, model/, select/ and table/.
std::vector<Site> CheckedCallSites(const std::string &source_dir);

// The part as the user would find it: every live object, loaded or made,
// with all its fields, and the undo marks.
struct PartState {
  std::vector<sim::Object> objects;
  std::vector<sim::Mark> marks;
};

PartState CurrentPart();
// What differs between want and got, one line each; empty when nothing
// does. With mark_positions false the marks' journal positions are not
// compared (a run that took an extra, undone, detour journals more).
std::string Differences(const PartState &want, const PartState &got, bool mark_positions);

// One report as read back from the pieces written: head, message, call text.
struct Report {
  int status = 0;
  int line = 0;
  std::string file;
  std::string message;  // code page 932
  std::string text;     // code page 932
};

// Splits the pieces written to one output into reports; false (with why)
// when they do not form whole, well-made reports.
bool ParseReports(const std::vector<std::string> &pieces, std::vector<Report> &out,
                  std::string &why);

// A scenario to sweep, and how the host is set up for it beyond the file.
// The clean run's table is checked against its batches, headers and rows
// first, since every expectation of the sweep is read off that run: a
// header is four notes and two rules, a row five notes and one rule, a
// batch five column rules and one mark.
struct Target {
  std::string name;  // for messages and figures
  std::string path;  // scenario file, absolute
  bool listing_openable = true;
  int batches = 0;  // of the clean run
  int headers = 0;
  int rows = 0;
};

// What a sweep saw.
struct Figures {
  int runs = 0;                                 // runs made, the clean ones included
  int survived = 0;                             // faulted runs that ended normally (exit code 0)
  int faulted = 0;                              // faulted runs made
  int leaks = 0;                                // runs that left host arrays unreleased
  int misuses = 0;                              // runs in which the host flagged misuse
  int parts_differing = 0;                      // runs whose part differed from the expected one
  int calls = 0;                                // injectable calls of the clean run
  std::set<std::pair<std::string, int>> sites;  // checked call sites failed
  std::vector<std::string> failures;            // what went wrong, first ones
  int failure_count = 0;                        // all of them
  void Add(const Figures &o);
};

struct Options {
  bool persistent = true;  // also the persistent runs
  bool negative = true;    // also the negative status
  int stride = 1;          // every stride-th k only (1: every k)
};

// Sweeps one scenario with the module at module_path.
Figures Sweep(const Target &target, const std::string &module_path, const std::vector<Site> &sites,
              const Options &options = Options());

}  // namespace sweep

#endif
