// Typed, path-aware reads of the scenario's JSON: each read checks what
// it finds and fails naming the value's path. The parser that makes the
// document is json_parse.cpp's; the error's texts, scenario_error.cpp's.
#include "sim/scenario/json_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "sim/text/cp932.h"
#include "sim/text/nearest.h"

namespace sim::scenario {
namespace {

// Pairs a document node with its path, so that the Value at() makes for a child extends the path
// and hands on the list of mistakes. Narrower reads build on wider ones: positive() on number(),
// cp932() on text(), unit3() on vec3(). A failed read throws a ScenarioError at once, while
// unknown fields are gathered when there is a list to hold them.
constexpr double kUnitTolerance = 1e-9;

std::string kind_name(Document::Type t) {
  switch (t) {
    case Document::Type::Null:
      return "null";
    case Document::Type::Object:
      return "an object";
    case Document::Type::Array:
      return "an array";
    case Document::Type::Text:
      return "a text";
    case Document::Type::Boolean:
      return "true or false";
    case Document::Type::Integer:
    case Document::Type::Unsigned:
    case Document::Type::Float:
      return "a number";
    default:
      return "something else";
  }
}

// The root's path is empty, so its fields get no leading dot.
std::string join(const std::string &path, std::string_view field) {
  return path.empty() ? std::string(field) : path + "." + std::string(field);
}

}  // namespace

void Value::fail(const std::string &message) const { throw ScenarioError(path_, message); }

std::string Value::field_path(std::string_view field) const { return join(path_, field); }

// The field "comment" is accepted in every object, without being listed by the caller.
void Value::expect_object(std::initializer_list<std::string_view> fields) const {
  if (!is_object()) fail("must be an object, not " + kind_name(doc_->type(node_)));
  // In the order of the names, whatever the file's order.
  std::vector<std::string_view> unknown;
  Document::Node name = doc_->first(node_);
  // A name's value is the next node, and after() on that value skips all it holds, so nested
  // fields are never taken for this object's own.
  for (uint32_t i = 0; i < doc_->count(node_); ++i, name = doc_->after(name + 1)) {
    const std::string_view t = doc_->text(name);
    bool known = t == "comment";
    for (auto f : fields) known = known || t == f;
    if (!known) unknown.push_back(t);
    // Keeping the kMax smallest names is enough, as any name dropped here has kMax before it in
    // order. Pruning only past twice that number bounds the list and keeps the work linear in the
    // number of fields.
    if (unknown.size() > 2 * Mistakes::kMax) {  // only the first kMax are ever reported
      std::nth_element(unknown.begin(), unknown.begin() + Mistakes::kMax, unknown.end());
      unknown.resize(Mistakes::kMax);
    }
  }
  if (unknown.empty()) return;
  std::sort(unknown.begin(), unknown.end());
  std::string list;
  for (auto f : fields) list += (list.empty() ? "" : ", ") + std::string(f);
  const std::vector<std::string_view> candidates(fields);
  for (const std::string_view field : unknown) {
    const auto near = nearest_names(field, candidates);
    const std::string message =
        "unknown field (" +
        (near.empty() ? std::string() : "nearest: " + joined_names(near) + "; ") +
        "known here: " + list + ", comment)";
    // Without a list, the first unknown field in name order ends the read.
    if (!mistakes_) throw ScenarioError(field_path(field), message);
    mistakes_->add(ScenarioError(field_path(field), message));
  }
}

// Scans the fields from the start on each call. The first match is the only one, because the
// parser refuses a field given twice. A node that isn't an object has no fields, so has() is false
// for it.
std::optional<Document::Node> Value::find(std::string_view field) const {
  if (!is_object()) return std::nullopt;
  Document::Node name = doc_->first(node_);
  for (uint32_t i = 0; i < doc_->count(node_); ++i, name = doc_->after(name + 1))
    if (doc_->text(name) == field) return name + 1;
  return std::nullopt;
}

// Returns the Key nodes, with each value at the next node. The node must already be known to be an
// object, as count() reads the payload whatever the type.
std::vector<Document::Node> Value::names_in_order() const {
  std::vector<Document::Node> names(doc_->count(node_));
  Document::Node name = doc_->first(node_);
  for (auto &n : names) {
    n = name;
    name = doc_->after(name + 1);
  }
  std::sort(names.begin(), names.end(),
            [&](Document::Node a, Document::Node b) { return doc_->text(a) < doc_->text(b); });
  return names;
}

bool Value::has(std::string_view field) const { return find(field).has_value(); }

Value Value::at(std::string_view field) const {
  const std::string p = join(path_, field);
  if (!is_object()) fail("must be an object, not " + kind_name(doc_->type(node_)));
  const auto v = find(field);
  // This temporary Value only lends the missing field's path to the error, where the check above
  // names the object itself.
  if (!v) Value(*doc_, node_, p).fail("missing");
  return Value(*doc_, *v, p, mistakes_);
}

size_t Value::size() const {
  if (!is_array()) fail("must be an array, not " + kind_name(doc_->type(node_)));
  return doc_->count(node_);
}

// The index must be below size(), which is called here for its array check alone. Elements take
// differing numbers of nodes, so each call walks from the first one and costs more as the index
// grows.
Value Value::at(size_t index) const {
  size();
  Document::Node e = doc_->first(node_);
  for (size_t i = 0; i < index; ++i) e = doc_->after(e);
  return Value(*doc_, e, path_ + "[" + std::to_string(index) + "]", mistakes_);
}

// Whole numbers beyond 2^53 may be rounded: 9007199254740993 is read as 9007199254740992.
double Value::number() const {
  double d = 0;
  switch (doc_->type(node_)) {
    case Document::Type::Integer:
      d = static_cast<double>(doc_->integer(node_));
      break;
    case Document::Type::Unsigned:
      d = static_cast<double>(doc_->unsigned_integer(node_));
      break;
    case Document::Type::Float:
      d = doc_->real(node_);
      break;
    default:
      fail("must be a number, not " + kind_name(doc_->type(node_)));
  }
  if (!std::isfinite(d)) fail("must be a finite number");
  return d;
}

double Value::positive() const {
  const double d = number();
  if (!(d > 0)) fail("must be greater than 0");
  return d;
}

// The parser gives whole numbers without a minus sign as Unsigned and negative ones as Integer, so
// 5 and -5 take different branches. Each range is checked before the cast: 2147483648 is refused,
// -2147483648 is read. A number written 5.0 is a Float and is refused, though its value is whole.
int Value::integer() const {
  const Document::Type t = doc_->type(node_);
  if (t == Document::Type::Unsigned) {
    const uint64_t u = doc_->unsigned_integer(node_);
    if (u > static_cast<uint64_t>(std::numeric_limits<int>::max()))
      fail("must fit in a 32-bit integer");
    return static_cast<int>(u);
  }
  if (t == Document::Type::Integer) {
    const int64_t i = doc_->integer(node_);
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
      fail("must fit in a 32-bit integer");
    return static_cast<int>(i);
  }
  if (t == Document::Type::Float) fail("must be a whole number");
  fail("must be a whole number, not " + kind_name(t));
}

// Both ends are allowed.
int Value::integer_in(int lo, int hi) const {
  const int i = integer();
  if (i < lo || i > hi) fail("must be from " + std::to_string(lo) + " to " + std::to_string(hi));
  return i;
}

bool Value::boolean() const {
  if (doc_->type(node_) != Document::Type::Boolean)
    fail("must be true or false, not " + kind_name(doc_->type(node_)));
  return doc_->boolean(node_);
}

std::string Value::text() const {
  if (!is_text()) fail("must be a text, not " + kind_name(doc_->type(node_)));
  return std::string(doc_->text(node_));
}

// The limit counts bytes after conversion: a hiragana letter takes 3 bytes in UTF-8 but 2 here.
std::string Value::cp932(size_t max_bytes) const {
  const std::string utf8 = text();
  auto bytes = utf8_to_cp932(utf8);
  if (!bytes) fail("holds a character that code page 932 cannot hold");
  if (bytes->find('\0') != std::string::npos) fail("must not hold a zero character");
  if (bytes->size() > max_bytes)
    fail("is " + std::to_string(bytes->size()) + " bytes long in code page 932; at most " +
         std::to_string(max_bytes) + " fit");
  return *bytes;
}

// The match is exact, case included. The list of words is complete only when none matched, which
// is when the message needs it.
std::string Value::one_of(std::initializer_list<std::string_view> words) const {
  std::string t = text();
  std::string list;
  for (auto w : words) {
    if (t == w) return t;
    list += (list.empty() ? "" : ", ") + std::string(w);
  }
  const auto near = nearest_names(t, std::vector<std::string_view>(words));
  fail("unknown kind \"" + shortened(t, 60) + "\" (" +
       (near.empty() ? std::string() : "nearest: " + joined_names(near) + "; ") +
       "one of: " + list + ")");
}

// The size is checked before any element is read, since at() relies on a valid index. Elements are
// read left to right, so the first bad one is named.
Vec3 Value::vec3() const {
  if (size() != 3) fail("must be an array of 3 numbers");
  return {at(size_t{0}).number(), at(size_t{1}).number(), at(size_t{2}).number()};
}

std::array<double, 2> Value::vec2() const {
  if (size() != 2) fail("must be an array of 2 numbers");
  return {at(size_t{0}).number(), at(size_t{1}).number()};
}

// The vector is checked, never normalized, so the file must give enough digits: 0.577 three times
// has length about 0.9994 and is refused, while 0.6, 0.8, 0 passes.
Vec3 Value::unit3() const {
  const Vec3 v = vec3();
  const double len = std::sqrt(dot(v, v));
  if (len == 0) fail("must not be the zero vector");
  if (std::fabs(len - 1) > kUnitTolerance) fail("must be a unit vector (its length is not 1)");
  return v;
}

// The nine numbers are row by row, with row r and column c at m[3 * r + c].
Mat9 Value::rotation() const {
  if (size() != 9) fail("must be an array of 9 numbers (three rows)");
  Mat9 m{};
  for (size_t i = 0; i < 9; ++i) m[i] = at(i).number();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // A row's product with itself is its squared length and must be 1; with another row it must
      // be 0. A pair of rows is met first with the lower number leading, so the message says "rows
      // 1 and 2", not "rows 2 and 1".
      double dot = 0;
      for (int k = 0; k < 3; ++k) dot += m[3 * r + k] * m[3 * c + k];
      if (std::fabs(dot - (r == c ? 1.0 : 0.0)) > kUnitTolerance)
        fail(r == c ? "row " + std::to_string(r + 1) + " is not a unit vector"
                    : "rows " + std::to_string(r + 1) + " and " + std::to_string(c + 1) +
                          " are not perpendicular");
    }
  const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                     m[2] * (m[3] * m[7] - m[4] * m[6]);
  // Once the rows are perpendicular units the determinant is close to 1 or -1, so its sign
  // decides. Rows (1,0,0), (0,1,0), (0,0,-1) pass the checks above and are refused here.
  if (det < 0) fail("is a reflection (determinant -1); the rows must form a right-handed system");
  return m;
}

// The default stands in only for an absent field and is returned unchecked. A field that is
// present but null or of another type still fails, and the two functions below keep the same rule.
double number_or(const Value &obj, std::string_view f, double dflt) {
  return obj.has(f) ? obj.at(f).number() : dflt;
}
int integer_or(const Value &obj, std::string_view f, int dflt) {
  return obj.has(f) ? obj.at(f).integer() : dflt;
}
bool boolean_or(const Value &obj, std::string_view f, bool dflt) {
  return obj.has(f) ? obj.at(f).boolean() : dflt;
}

}  // namespace sim::scenario
