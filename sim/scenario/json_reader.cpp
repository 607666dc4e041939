// Typed, path-aware reads of the scenario's JSON.
#include "sim/scenario/json_reader.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "sim/text/cp932.h"

namespace sim::scenario {
namespace {

constexpr double kUnitTolerance = 1e-9;

std::string kind_name(const json &v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::string: return "a text";
    case json::value_t::boolean: return "true or false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

// Tracks where the parser stands, to name the place of a repeated field.
struct Frame {
  bool array = false;
  long index = -1;
  std::string key;
  std::set<std::string> keys;
};

std::string frames_path(const std::vector<Frame> &frames) {
  std::string p;
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    const Frame &f = frames[i];
    if (f.array) p += "[" + std::to_string(f.index) + "]";
    else p += (p.empty() ? "" : ".") + f.key;
  }
  return p;
}

std::string join(const std::string &path, std::string_view field) {
  return path.empty() ? std::string(field) : path + "." + std::string(field);
}

}  // namespace

ScenarioError::ScenarioError(std::string path, std::string message)
    : std::runtime_error(path.empty() ? message : path + ": " + message),
      path_(std::move(path)),
      message_(std::move(message)) {}

namespace {

// Builds the document as the library's own DOM parser does, keeping track
// of where it stands so as to name a field given twice. (Its callback
// parser could do the same, but it looks back over the enclosing array at
// the end of every object: quadratic in an enormous array of objects.)
class KeyCheckingDom {
 public:
  explicit KeyCheckingDom(json &root) : dom_(root, true) {}

  bool null() { return value() && dom_.null(); }
  bool boolean(bool b) { return value() && dom_.boolean(b); }
  bool number_integer(json::number_integer_t n) { return value() && dom_.number_integer(n); }
  bool number_unsigned(json::number_unsigned_t n) { return value() && dom_.number_unsigned(n); }
  bool number_float(json::number_float_t d, const json::string_t &t) {
    return value() && dom_.number_float(d, t);
  }
  bool string(json::string_t &t) { return value() && dom_.string(t); }
  bool binary(json::binary_t &b) { return value() && dom_.binary(b); }
  bool start_object(std::size_t n) { return enter(false) && dom_.start_object(n); }
  bool start_array(std::size_t n) { return enter(true) && dom_.start_array(n); }
  bool end_object() { return leave() && dom_.end_object(); }
  bool end_array() { return leave() && dom_.end_array(); }
  bool key(json::string_t &k) {
    Frame &f = frames_.back();
    f.key = k;
    if (!f.keys.insert(k).second) {
      std::string p = frames_path(frames_);
      throw ScenarioError(p.empty() ? k : p + "." + k, "field given twice");
    }
    return dom_.key(k);
  }
  template <class Exception>
  bool parse_error(std::size_t at, const std::string &token, const Exception &e) {
    return dom_.parse_error(at, token, e);  // throws it
  }

 private:
  bool value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }
  bool enter(bool array) {
    value();
    frames_.push_back(Frame{array, -1, {}, {}});
    return true;
  }
  bool leave() {
    if (!frames_.empty()) frames_.pop_back();
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Frame> frames_;
};

}  // namespace

json parse_json(std::string_view text) {
  // The parser takes a zero byte for the end of its input and would read
  // nothing after it; JSON text holds none, so refuse it here.
  if (const size_t zero = text.find('\0'); zero != std::string_view::npos)
    throw ScenarioError("", "not valid JSON: a zero byte at offset " + std::to_string(zero));
  try {
    json root;
    KeyCheckingDom dom(root);
    json::sax_parse(text.begin(), text.end(), &dom);
    return root;
  } catch (const json::parse_error &e) {
    std::string what = e.what();
    const auto cut = what.find("] ");
    if (cut != std::string::npos) what = what.substr(cut + 2);
    throw ScenarioError("", "not valid JSON: " + what);
  } catch (const json::exception &e) {
    throw ScenarioError("", std::string("not valid JSON: ") + e.what());
  }
}

void Value::fail(const std::string &message) const { throw ScenarioError(path_, message); }

void Value::expect_object(std::initializer_list<std::string_view> fields) const {
  if (!v_->is_object()) fail("must be an object, not " + kind_name(*v_));
  for (const auto &item : v_->items()) {
    bool known = item.key() == "comment";
    for (auto f : fields) known = known || item.key() == f;
    if (!known) {
      std::string list;
      for (auto f : fields) list += (list.empty() ? "" : ", ") + std::string(f);
      Value(item.value(), join(path_, item.key()))
          .fail("unknown field (known here: " + list + ", comment)");
    }
  }
}

bool Value::has(std::string_view field) const {
  return v_->is_object() && v_->contains(field);
}

Value Value::at(std::string_view field) const {
  const std::string p = join(path_, field);
  if (!v_->is_object()) fail("must be an object, not " + kind_name(*v_));
  auto it = v_->find(field);
  if (it == v_->end()) Value(*v_, p).fail("missing");
  return Value(*it, p);
}

size_t Value::size() const {
  if (!v_->is_array()) fail("must be an array, not " + kind_name(*v_));
  return v_->size();
}

Value Value::at(size_t index) const {
  size();
  return Value((*v_)[index], path_ + "[" + std::to_string(index) + "]");
}

double Value::number() const {
  if (!v_->is_number()) fail("must be a number, not " + kind_name(*v_));
  const double d = v_->get<double>();
  if (!std::isfinite(d)) fail("must be a finite number");
  return d;
}

double Value::positive() const {
  const double d = number();
  if (!(d > 0)) fail("must be greater than 0");
  return d;
}

int Value::integer() const {
  if (v_->is_number_integer()) {
    if (v_->is_number_unsigned()) {
      const auto u = v_->get<json::number_unsigned_t>();
      if (u > static_cast<json::number_unsigned_t>(std::numeric_limits<int>::max()))
        fail("must fit in a 32-bit integer");
      return static_cast<int>(u);
    }
    const auto i = v_->get<json::number_integer_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
      fail("must fit in a 32-bit integer");
    return static_cast<int>(i);
  }
  if (v_->is_number()) fail("must be a whole number");
  fail("must be a whole number, not " + kind_name(*v_));
}

int Value::integer_in(int lo, int hi) const {
  const int i = integer();
  if (i < lo || i > hi)
    fail("must be from " + std::to_string(lo) + " to " + std::to_string(hi));
  return i;
}

bool Value::boolean() const {
  if (!v_->is_boolean()) fail("must be true or false, not " + kind_name(*v_));
  return v_->get<bool>();
}

std::string Value::text() const {
  if (!v_->is_string()) fail("must be a text, not " + kind_name(*v_));
  return v_->get<std::string>();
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
  const std::string t = text();
  std::string list;
  for (auto w : words) {
    if (t == w) return t;
    list += (list.empty() ? "" : ", ") + std::string(w);
  }
  fail("unknown kind \"" + t + "\" (one of: " + list + ")");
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
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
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
