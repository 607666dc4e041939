// A JSON value together with its path in the document, and typed reads that
// throw ScenarioError naming that path. Objects declare the fields they
// know, so that a misspelt field is an error instead of being ignored.
#ifndef QUORNE_SIM_SCENARIO_JSON_READER_H
#define QUORNE_SIM_SCENARIO_JSON_READER_H

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sim/scenario/scenario.h"

namespace sim::scenario {

using json = nlohmann::json;

// What the reader reads, anywhere in the file, comments included: deeper
// nesting, a longer number or a longer text (or field name) is refused,
// so that reading any file takes memory in proportion to its size.
constexpr size_t kMaxDepth = 64;           // arrays and objects, one in another
constexpr size_t kMaxNumberLength = 100;   // characters of one number
constexpr size_t kMaxTextBytes = 1 << 20;  // bytes of one text, as written

// Parses text as JSON; a syntax error, a field given twice in one object or
// a value past the limits above is a ScenarioError.
json parse_json(std::string_view text);

// A text for an error line: as it is when at most max bytes, else its start
// and end around "..." and its length.
std::string shortened(std::string_view text, size_t max);

class Value {
 public:
  Value(const json &v, std::string path) : v_(&v), path_(std::move(path)) {}

  const json &raw() const { return *v_; }
  const std::string &path() const { return path_; }
  [[noreturn]] void fail(const std::string &message) const;

  // Objects.
  void expect_object(std::initializer_list<std::string_view> fields) const;
  bool has(std::string_view field) const;
  Value at(std::string_view field) const;  // the field must exist

  // Arrays.
  size_t size() const;  // the value must be an array
  Value at(size_t index) const;

  // Scalars.
  double number() const;    // finite
  double positive() const;  // finite, > 0
  int integer() const;      // fits in int
  int integer_in(int lo, int hi) const;
  bool boolean() const;
  std::string text() const;                   // UTF-8 as written
  std::string cp932(size_t max_bytes) const;  // converted to code page 932
  std::string one_of(std::initializer_list<std::string_view> words) const;

  // Vectors and matrices.
  Vec3 vec3() const;
  std::array<double, 2> vec2() const;
  Vec3 unit3() const;     // length 1 within 1e-9
  Mat9 rotation() const;  // nine numbers, orthonormal rows, determinant +1

 private:
  const json *v_;
  std::string path_;
};

// Field readers with defaults, for brevity.
double number_or(const Value &obj, std::string_view f, double dflt);
int integer_or(const Value &obj, std::string_view f, int dflt);
bool boolean_or(const Value &obj, std::string_view f, bool dflt);

}  // namespace sim::scenario

#endif
