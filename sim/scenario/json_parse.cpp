// Parsing the scenario's JSON into the compact document: nlohmann's SAX
// parser feeds a builder that checks the reader's limits, names a field
// given twice by its path, and leaves comments' values out.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/scenario/json_reader.h"
#include "sim/scenario/text_set.h"

namespace sim::scenario {
namespace {

using json = nlohmann::json;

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

}  // namespace sim::scenario
