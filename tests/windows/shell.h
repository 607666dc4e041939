// Running commands from the Windows build's native tests: a command's exit
// code and output, a whole file's bytes (quoting for the shell is
// shell_quote, beside the scenario runs).
#ifndef QUORNE_TESTS_WINDOWS_SHELL_H
#define QUORNE_TESTS_WINDOWS_SHELL_H

#include <filesystem>
#include <string>

#include "tests/support/run_scenario.h"

namespace quorne_test {

// Runs a command through the shell, its output and errors going into `out`;
// the answer is its exit code, -1 when it could not run or did not exit.
int run_command(const std::string &command, std::string &out);

}  // namespace quorne_test

#endif
