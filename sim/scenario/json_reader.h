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

// Parses text as JSON; a syntax error or a field given twice in one object
// is a ScenarioError.
json parse_json(std::string_view text);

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
  double number() const;                  // finite
  double positive() const;                // finite, > 0
  int integer() const;                    // fits in int
  int integer_in(int lo, int hi) const;
  bool boolean() const;
  std::string text() const;               // UTF-8 as written
  std::string cp932(size_t max_bytes) const;  // converted to code page 932
  std::string one_of(std::initializer_list<std::string_view> words) const;

  // Vectors and matrices.
  Vec3 vec3() const;
  std::array<double, 2> vec2() const;
  Vec3 unit3() const;   // length 1 within 1e-9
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
