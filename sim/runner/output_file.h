// The runner's output files, written whole or not at all: into a new file
// beside the target, renamed over it once complete, so that a full disk, a
// file size limit or a signal leaves any earlier file at that path as it
// was and no partial one; and the checks, made before a run, that no
// output would overwrite the scenario or another output.
#ifndef QUORNE_SIM_RUNNER_OUTPUT_FILE_H
#define QUORNE_SIM_RUNNER_OUTPUT_FILE_H

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sim {

// Writes what fill puts into its stream to path. fill stops at the first
// write that fails (the stream throws then). Answers "" when path holds it
// all, else why not ("there is no folder X", "No space left on device"),
// the earlier file at path untouched and nothing else left behind.
std::string write_whole(const std::string &path, const std::function<void(std::ostream &)> &fill);

// The outputs of one run, put in place together: each written whole into
// a new file beside its target, and all renamed over their targets only
// once every one is written, so that a run that fails to write one output
// leaves the earlier file at every output's path as it was. What was
// written and not put in place is removed when the set ends, also by a
// signal that ends the process. (A device or pipe is written as it is, at
// once.)
class OutputSet {
 public:
  OutputSet() = default;
  OutputSet(const OutputSet &) = delete;
  OutputSet &operator=(const OutputSet &) = delete;
  ~OutputSet();

  // Writes fill's text beside path, as write_whole does, but leaves it
  // there; "" or why not, nothing of it left then.
  std::string add(const std::string &path, const std::function<void(std::ostream &)> &fill);
  // Puts every file added in its target's place; "" or why not for the
  // first that could not be, at failed (the others stay as they were, as
  // far as a rename allows).
  std::string put_in_place(std::string &failed);

 private:
  struct File {
    std::string path, partial;  // partial: beside path; empty once in place, or for a device
    int slot;                   // where a signal's handler finds it, or -1
  };
  std::vector<File> files_;
};

// The same for a text already made.
std::string write_whole(const std::string &path, const std::string &text);

// Makes SIGXFSZ a failed write instead of the end of the process, and has
// SIGINT, SIGTERM and SIGHUP remove the file being written before the
// process ends as they would end it. Once, at the start.
void guard_output_signals();

// "" when path can take an output: a new file can be made beside it (the
// folder exists and takes files; tried, then removed) and it is no folder;
// else why not, as write_whole would say it. A device or pipe is not tried.
std::string unwritable_output(const std::string &path);

// An output and what gives it, for the checks before a run.
struct OutputPath {
  std::string option;  // "--json", "--svg", "--out-dir" ...
  std::string path;
};

// "" when every output names a file of its own, none of them a scenario;
// else what is wrong ("--svg a.json is the scenario a.json itself", "--json
// and --svg both name x"). Paths are compared as the file system resolves
// them (a link, "./", ".." or another spelling of one file is that file).
std::string clashing_outputs(const std::vector<OutputPath> &outputs,
                             const std::vector<std::string> &scenarios);

}  // namespace sim

#endif
