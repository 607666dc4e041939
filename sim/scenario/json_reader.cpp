// Typed, path-aware reads of the scenario's JSON.
#include "sim/scenario/json_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/scenario/text_set.h"
#include "sim/text/cp932.h"

namespace sim::scenario {
namespace {

using json = nlohmann::json;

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

// Tracks where the parser stands, to name the place of a repeated field.
struct Frame {
  bool array = false;
  long index = -1;
  std::string key;
  TextSet keys;             // its field names, to find one given twice
  Document::Node node = 0;  // in the document; none inside a comment
};

// The path of the value the parser stands at: each open array's index and
// each open object's latest field.
std::string frames_path(const std::vector<Frame> &frames, size_t count = static_cast<size_t>(-1)) {
  std::string p;
  for (size_t i = 0; i < frames.size() && i < count; ++i) {
    const Frame &f = frames[i];
    if (f.array)
      p += "[" + std::to_string(f.index) + "]";
    else
      p += (p.empty() ? "" : ".") + f.key;
  }
  return p;
}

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

// The token a parser's message quotes back ("last read: '...'", "parsing
// '...'") shortened to max bytes: it may be a number of a million digits.
std::string shorten_quoted(const std::string &message, size_t max) {
  size_t open = message.find("last read: '");
  if (open != std::string::npos)
    open += 11;
  else if ((open = message.find("parsing '")) != std::string::npos)
    open += 8;
  const size_t close = message.rfind('\'');
  if (open == std::string::npos || close == std::string::npos || close <= open) return message;
  return message.substr(0, open + 1) +
         shortened(std::string_view(message).substr(open + 1, close - open - 1), max) +
         message.substr(close);
}

std::string join(const std::string &path, std::string_view field) {
  return path.empty() ? std::string(field) : path + "." + std::string(field);
}

}  // namespace

std::string shortened(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  const size_t keep = max > 24 ? max - 24 : max;  // room for the length
  return cut_between(text, keep * 3 / 4, keep / 4) + " (" + std::to_string(text.size()) + " bytes)";
}

namespace {

// A field name may hold any character, a zero byte or a line break among
// them: in the error they are written as JSON writes them.
std::string escape_controls(const std::string &text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      out += c;
      continue;
    }
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04x", byte);
    out += code;
  }
  return out;
}

}  // namespace

// However long a path or a message the input makes (a field name of a
// megabyte, nesting a hundred deep), the error stays one readable line.
ScenarioError::ScenarioError(const std::string &path, const std::string &message)
    : std::runtime_error(""), path_(escape_controls(path)), message_(escape_controls(message)) {
  if (path_.size() > kMaxPathInError)
    path_ = cut_path(path_, kMaxPathInError / 2, kMaxPathInError / 2 - 3);
  if (message_.size() > kMaxMessageInError)
    message_ = cut_between(message_, kMaxMessageInError - 40, 37);
  what_ = path_.empty() ? message_ : path_ + ": " + message_;
}

namespace {

// Builds the compact document from the library's parser's events, keeping
// track of where it stands so as to name a field given twice. (Its own
// DOM takes some thirty times the file's size for an array of empty
// arrays, and its callback parser looks back over the enclosing array at
// the end of every object: quadratic in an enormous array of objects.)
// A comment's value is checked against the limits and then left out (the
// document holds null for it): nothing reads it, and it may be large.
class KeyCheckingBuilder {
 public:
  explicit KeyCheckingBuilder(Document &doc) : doc_(doc) { frames_.reserve(kMaxDepth); }

  bool null() {
    return value() && scalar([&] { doc_.add_null(); });
  }
  bool boolean(bool b) {
    return value() && scalar([&] { doc_.add_boolean(b); });
  }
  bool number_integer(json::number_integer_t n) {
    return value() && scalar([&] { doc_.add_integer(n); });
  }
  bool number_unsigned(json::number_unsigned_t n) {
    return value() && scalar([&] { doc_.add_unsigned(n); });
  }
  bool number_float(json::number_float_t d, const json::string_t &t) {
    value();
    if (t.size() > kMaxNumberLength)
      throw ScenarioError(frames_path(frames_), "a number of " + std::to_string(t.size()) +
                                                    " characters (" + shortened(t, 40) +
                                                    "); at most " +
                                                    std::to_string(kMaxNumberLength) + " are read");
    return scalar([&] { doc_.add_real(d); });
  }
  bool string(json::string_t &t) {
    value();
    if (t.size() > kMaxTextBytes) throw ScenarioError(frames_path(frames_), too_long(t));
    return scalar([&] { doc_.add_text(t); });
  }
  bool binary(json::binary_t &) {  // not in JSON text
    return value() && scalar([&] { doc_.add_null(); });
  }
  bool start_object(std::size_t) { return enter(false) && open(Document::Type::Object); }
  bool start_array(std::size_t) { return enter(true) && open(Document::Type::Array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(json::string_t &k) {
    Frame &f = frames_.back();
    if (k.size() > kMaxTextBytes)  // named by the object it stands in
      throw ScenarioError(frames_path(frames_, frames_.size() - 1), "a field name: " + too_long(k));
    f.key = k;
    if (!f.keys.insert(k)) throw ScenarioError(frames_path(frames_), "field given twice");
    if (skip_from_) return true;
    comment_next_ = k == "comment";
    doc_.add_text(k, Document::Type::Key);
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string &, const Exception &e) {
    throw e;
  }

 private:
  bool value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }
  bool enter(bool array) {
    value();
    // Limited everywhere, comments too: the parser and the document keep
    // something for every level, and no scenario needs more than a few.
    if (frames_.size() >= kMaxDepth)
      throw ScenarioError(frames_path(frames_), "arrays and objects nested more than " +
                                                    std::to_string(kMaxDepth) + " deep");
    frames_.emplace_back();
    frames_.back().array = array;
    return true;
  }
  static std::string too_long(const std::string &t) {
    return "a text of " + std::to_string(t.size()) + " bytes; at most " +
           std::to_string(kMaxTextBytes) + " are read";
  }
  // The document is given a value, none inside a comment, null for it.
  template <class F>
  bool scalar(F make) {
    if (skip_from_) return true;
    if (comment_next_) {
      comment_next_ = false;
      doc_.add_null();
      return true;
    }
    make();
    return true;
  }
  bool open(Document::Type container) {
    if (skip_from_) return true;
    if (comment_next_) {
      comment_next_ = false;
      skip_from_ = frames_.size();  // until this array or object closes
      doc_.add_null();
      return true;
    }
    frames_.back().node = doc_.open(container);
    return true;
  }
  bool close() {
    const Frame &f = frames_.back();
    if (!skip_from_)
      doc_.close(f.node, static_cast<uint32_t>(f.array ? f.index + 1 : f.keys.size()));
    frames_.pop_back();
    if (skip_from_ && frames_.size() < skip_from_) skip_from_ = 0;  // the comment's own end
    return true;
  }

  Document &doc_;
  std::vector<Frame> frames_;
  bool comment_next_ = false;  // the value about to start is a comment's
  size_t skip_from_ = 0;       // nonzero: inside a comment opened at this depth
};

}  // namespace

Document parse_json(std::string_view text) {
  if (text.size() > kMaxFileBytes)
    throw ScenarioError("", "the file is " + std::to_string(text.size()) + " bytes; at most " +
                                std::to_string(kMaxFileBytes) + " are read");
  // The parser takes a zero byte for the end of its input and would read
  // nothing after it; JSON text holds none, so refuse it here.
  if (const size_t zero = text.find('\0'); zero != std::string_view::npos)
    throw ScenarioError("", "not valid JSON: a zero byte at offset " + std::to_string(zero));
  try {
    Document doc;
    KeyCheckingBuilder builder(doc);
    json::sax_parse(text.begin(), text.end(), &builder);
    return doc;
  } catch (const json::parse_error &e) {
    std::string what = e.what();
    const auto cut = what.find("] ");
    if (cut != std::string::npos) what = what.substr(cut + 2);
    throw ScenarioError("", "not valid JSON: " + shorten_quoted(what, 40));
  } catch (const json::exception &e) {
    throw ScenarioError("", "not valid JSON: " + shorten_quoted(e.what(), 40));
  }
}

void Value::fail(const std::string &message) const { throw ScenarioError(path_, message); }

std::string Value::field_path(std::string_view field) const { return join(path_, field); }

void Value::expect_object(std::initializer_list<std::string_view> fields) const {
  if (!is_object()) fail("must be an object, not " + kind_name(doc_->type(node_)));
  // The first unknown field in the order of the names, whatever the file's order.
  std::optional<std::string_view> unknown;
  Document::Node name = doc_->first(node_);
  for (uint32_t i = 0; i < doc_->count(node_); ++i, name = doc_->after(name + 1)) {
    const std::string_view t = doc_->text(name);
    bool known = t == "comment";
    for (auto f : fields) known = known || t == f;
    if (!known && (!unknown || t < *unknown)) unknown = t;
  }
  if (!unknown) return;
  std::string list;
  for (auto f : fields) list += (list.empty() ? "" : ", ") + std::string(f);
  Value(*doc_, node_, field_path(*unknown))
      .fail("unknown field (known here: " + list + ", comment)");
}

std::optional<Document::Node> Value::find(std::string_view field) const {
  if (!is_object()) return std::nullopt;
  Document::Node name = doc_->first(node_);
  for (uint32_t i = 0; i < doc_->count(node_); ++i, name = doc_->after(name + 1))
    if (doc_->text(name) == field) return name + 1;
  return std::nullopt;
}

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
  if (!v) Value(*doc_, node_, p).fail("missing");
  return Value(*doc_, *v, p);
}

size_t Value::size() const {
  if (!is_array()) fail("must be an array, not " + kind_name(doc_->type(node_)));
  return doc_->count(node_);
}

Value Value::at(size_t index) const {
  size();
  Document::Node e = doc_->first(node_);
  for (size_t i = 0; i < index; ++i) e = doc_->after(e);
  return Value(*doc_, e, path_ + "[" + std::to_string(index) + "]");
}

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

std::string Value::one_of(std::initializer_list<std::string_view> words) const {
  std::string t = text();
  std::string list;
  for (auto w : words) {
    if (t == w) return t;
    list += (list.empty() ? "" : ", ") + std::string(w);
  }
  fail("unknown kind \"" + shortened(t, 60) + "\" (one of: " + list + ")");
}

Vec3 Value::vec3() const {
  if (size() != 3) fail("must be an array of 3 numbers");
  return {at(size_t{0}).number(), at(size_t{1}).number(), at(size_t{2}).number()};
}

std::array<double, 2> Value::vec2() const {
  if (size() != 2) fail("must be an array of 2 numbers");
  return {at(size_t{0}).number(), at(size_t{1}).number()};
}

Vec3 Value::unit3() const {
  const Vec3 v = vec3();
  const double len = std::sqrt(dot(v, v));
  if (len == 0) fail("must not be the zero vector");
  if (std::fabs(len - 1) > kUnitTolerance) fail("must be a unit vector (its length is not 1)");
  return v;
}

Mat9 Value::rotation() const {
  if (size() != 9) fail("must be an array of 9 numbers (three rows)");
  Mat9 m{};
  for (size_t i = 0; i < 9; ++i) m[i] = at(i).number();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double dot = 0;
      for (int k = 0; k < 3; ++k) dot += m[3 * r + k] * m[3 * c + k];
      if (std::fabs(dot - (r == c ? 1.0 : 0.0)) > kUnitTolerance)
        fail(r == c ? "row " + std::to_string(r + 1) + " is not a unit vector"
                    : "rows " + std::to_string(r + 1) + " and " + std::to_string(c + 1) +
                          " are not perpendicular");
    }
  const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                     m[2] * (m[3] * m[7] - m[4] * m[6]);
  if (det < 0) fail("is a reflection (determinant -1); the rows must form a right-handed system");
  return m;
}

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
