// The scenario's JSON: the parser's limits and parse_json (json_parse.cpp),
// shortened texts for error lines (scenario_error.cpp), and a value
// together with its path in the document, with typed reads that throw
// ScenarioError naming that path (json_reader.cpp). Objects declare the
// fields they know, so that a misspelt field is an error instead of being
// ignored.
#ifndef QUORNE_SIM_SCENARIO_JSON_READER_H
#define QUORNE_SIM_SCENARIO_JSON_READER_H

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/scenario/document.h"
#include "sim/scenario/scenario.h"

namespace sim::scenario {

// What the reader reads, anywhere in the file, comments included: deeper
// nesting, a longer number or a longer text (or field name) is refused,
// so that reading any file takes memory in proportion to its size.
constexpr size_t kMaxDepth = 64;              // arrays and objects, one in another
constexpr size_t kMaxNumberLength = 100;      // characters of one number
constexpr size_t kMaxTextBytes = 1 << 20;     // bytes of one text, as written
constexpr size_t kMaxFileBytes = 0xffffffff;  // the document's places are 32 bits

// Parses text as JSON; a syntax error, a field given twice in one object or
// a value past the limits above is a ScenarioError.
Document parse_json(std::string_view text);

// A text for an error line: as it is when at most max bytes, else its start
// and end around "..." and its length.
std::string shortened(std::string_view text, size_t max);

// The mistakes found in one reading of a file, so that one run reports
// them all: up to kMax of them, after which reading stops.
class Mistakes {
 public:
  static constexpr size_t kMax = 20;
  struct Enough {};  // thrown by add once kMax are kept: reading stops

  void add(const ScenarioError &e) {
    list_.push_back(e);
    if (list_.size() >= kMax) throw Enough{};
  }
  // Runs read; a ScenarioError it throws is kept instead of passed on.
  // Answers whether read went through without one.
  template <class F>
  bool guard(F &&read) {
    try {
      read();
      return true;
    } catch (const ScenarioError &e) {
      add(e);
      return false;
    }
  }
  const std::vector<ScenarioError> &list() const { return list_; }

 private:
  std::vector<ScenarioError> list_;
};

class Value {
 public:
  // mistakes, when given, takes the unknown fields of expect_object and
  // every value read from this one, so that reading goes on past them.
  Value(const Document &doc, Document::Node node, std::string path, Mistakes *mistakes = nullptr)
      : doc_(&doc), node_(node), path_(std::move(path)), mistakes_(mistakes) {}

  const std::string &path() const { return path_; }
  [[noreturn]] void fail(const std::string &message) const;
  bool is_object() const { return doc_->type(node_) == Document::Type::Object; }
  bool is_array() const { return doc_->type(node_) == Document::Type::Array; }
  bool is_text() const { return doc_->type(node_) == Document::Type::Text; }

  // Objects. Every field not among fields (nor "comment") is a mistake:
  // all of them kept when there is a Mistakes, else the first thrown.
  void expect_object(std::initializer_list<std::string_view> fields) const;
  bool has(std::string_view field) const;
  Value at(std::string_view field) const;  // the field must exist
  // f(name, value) for each field, in the order of their names.
  template <class F>
  void each_field(F &&f) const {
    for (Document::Node name : names_in_order())
      f(std::string(doc_->text(name)),
        Value(*doc_, name + 1, field_path(doc_->text(name)), mistakes_));
  }

  // Arrays.
  size_t size() const;           // the value must be an array
  Value at(size_t index) const;  // walks the array: for short ones
  // f(element, index) for each element, in order.
  template <class F>
  void each(F &&f) const {
    const size_t n = size();
    Document::Node e = doc_->first(node_);
    for (size_t i = 0; i < n; ++i, e = doc_->after(e))
      f(Value(*doc_, e, path_ + "[" + std::to_string(i) + "]", mistakes_), i);
  }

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
  std::optional<Document::Node> find(std::string_view field) const;  // the value's node
  std::vector<Document::Node> names_in_order() const;  // the object's Key nodes, sorted
  std::string field_path(std::string_view field) const;

  const Document *doc_;
  Document::Node node_;
  std::string path_;
  Mistakes *mistakes_;
};

// Field readers with defaults, for brevity.
double number_or(const Value &obj, std::string_view f, double dflt);
int integer_or(const Value &obj, std::string_view f, int dflt);
bool boolean_or(const Value &obj, std::string_view f, bool dflt);

}  // namespace sim::scenario

#endif
