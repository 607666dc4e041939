// The scenario error's texts: a path or a message of any length (a field
// name of a megabyte, nesting a hundred deep) made one readable line, with
// control bytes written as JSON writes them.
#include <string>
#include <string_view>

#include "sim/scenario/json_reader.h"
#include "sim/scenario/scenario.h"
#include "sim/text/printable.h"

namespace sim::scenario {
namespace {

// Start and end of a text too long for an error line, cut between whole
// UTF-8 characters, with the length it had.
std::string cut_between(std::string_view text, size_t head, size_t tail) {
  auto boundary = [&](size_t i) {
    while (i > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
  };
  const size_t h = boundary(head), t = boundary(text.size() - tail);
  return std::string(text.substr(0, h)) + "..." + std::string(text.substr(t));
}

// A path too long for an error line, cut between its steps (".name",
// "[index]") where it can be.
std::string cut_path(std::string_view path, size_t head, size_t tail) {
  size_t h = path.find_last_of(".[", head), t = path.find_first_of(".[", path.size() - tail);
  if (h == std::string_view::npos || h == 0 || t == std::string_view::npos || t <= h)
    return cut_between(path, head, tail);
  return std::string(path.substr(0, h)) + "..." + std::string(path.substr(t));
}

}  // namespace

std::string shortened(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  const size_t keep = max > 24 ? max - 24 : max;  // room for the length
  return cut_between(text, keep * 3 / 4, keep / 4) + " (" + std::to_string(text.size()) + " bytes)";
}

ScenarioError::ScenarioError(const std::string &path, const std::string &message)
    : std::runtime_error(""), path_(printable_line(path)), message_(printable_line(message)) {
  if (path_.size() > kMaxPathInError)
    path_ = cut_path(path_, kMaxPathInError / 2, kMaxPathInError / 2 - 3);
  if (message_.size() > kMaxMessageInError)
    message_ = cut_between(message_, kMaxMessageInError - 40, 37);
  what_ = path_.empty() ? message_ : path_ + ": " + message_;
}

}  // namespace sim::scenario
