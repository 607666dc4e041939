// A whole file read by a test, its bytes as they are: a transcript, a
// drawing, a document, a DLL's image. A file that cannot be opened reads
// as empty; read_file_if tells the two apart.
#ifndef QUORNE_TESTS_SUPPORT_READ_FILE_H
#define QUORNE_TESTS_SUPPORT_READ_FILE_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace quorne_test {

inline std::optional<std::string> read_file_if(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string read_file(const std::filesystem::path &path) {
  return read_file_if(path).value_or(std::string());
}

}  // namespace quorne_test

#endif
