// Running commands from the Windows build's native tests: quoting for the
// POSIX shell, a command's exit code and output, a whole file's bytes.
#ifndef QUORNE_TESTS_WINDOWS_SHELL_H
#define QUORNE_TESTS_WINDOWS_SHELL_H

#include <filesystem>
#include <string>

namespace quorne_test {

// The text as one word for /bin/sh, whatever it holds.
std::string shell_word(const std::string &s);

// Runs a command through the shell, its output and errors going into `out`;
// the answer is its exit code, -1 when it could not run or did not exit.
int run_command(const std::string &command, std::string &out);

// The file's bytes; empty when it cannot be read.
std::string file_bytes(const std::filesystem::path &path);

}  // namespace quorne_test

#endif
