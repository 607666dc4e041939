// Parsing the scenario's JSON into the compact document: nlohmann's SAX
// parser feeds a builder that checks the reader's limits, names a field
// given twice by its path, and leaves comments' values out.
#include <algorithm>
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
  KeyCheckingBuilder(Document &doc, std::string_view text) : doc_(doc), text_(text) {
    frames_.reserve(kMaxDepth);
  }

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
    if (t.size() > kMaxNumberLength) throw ScenarioError(frames_path(frames_), too_long_number(t));
    return scalar([&] { doc_.add_real(d); });
  }
  // The text is parsed only up to a number too long to read (a prefix of
  // parsed bytes): the error the parser meets at that end is the number's.
  void stop_at_long_number(size_t parsed, std::string_view number) {
    parsed_ = parsed;
    long_number_ = number;
  }
  [[noreturn]] void long_number_error() const {
    std::vector<Frame> at = frames_;
    if (!at.empty() && at.back().array) ++at.back().index;  // the value it would have been
    throw ScenarioError(frames_path(at), too_long_number(long_number_));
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
  bool parse_error(std::size_t position, const std::string &token, const Exception &e) {
    if (parsed_ != std::string_view::npos && position >= parsed_) long_number_error();
    // A number past the doubles (406) is a syntax error like any other:
    // named by its line, column and place, its digits shortened.
    if (e.id != 406) throw e;
    std::vector<Frame> at = frames_;
    if (!at.empty() && at.back().array) ++at.back().index;  // the value it would have been
    const std::string_view before = text_.substr(0, std::min(position, text_.size()));
    const size_t line_start = before.rfind('\n');
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t column =
        line_start == std::string_view::npos ? before.size() : before.size() - line_start - 1;
    throw ScenarioError(frames_path(at),
                        "not valid JSON: parse error at line " + std::to_string(line) +
                            ", column " + std::to_string(column) + ": number overflow parsing '" +
                            shortened(token, 40) + "'");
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

  static std::string too_long_number(std::string_view t) {
    return "a number of " + std::to_string(t.size()) + " characters (" + shortened(t, 40) +
           "); at most " + std::to_string(kMaxNumberLength) + " are read";
  }

  Document &doc_;
  std::string_view text_;                   // the whole file, to place an error in
  size_t parsed_ = std::string_view::npos;  // bytes handed to the parser, when not all
  std::string_view long_number_;            // the number that follows them
  std::vector<Frame> frames_;
  bool comment_next_ = false;  // the value about to start is a comment's
  size_t skip_from_ = 0;       // nonzero: inside a comment opened at this depth
};

// The first number of more than kMaxNumberLength characters outside the
// texts, found before parsing: the parser would copy all of it, twice,
// before it could be refused (ten million digits, 90 MB). Any run of the
// characters a number is made of counts; JSON has no other.
std::string_view first_long_number(std::string_view text) {
  bool in_text = false;
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_text) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_text = false;
      continue;
    }
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E') {
      ++run;
      continue;
    }
    if (run > kMaxNumberLength) return text.substr(i - run, run);
    run = 0;
    in_text = c == '"';
  }
  return run > kMaxNumberLength ? text.substr(text.size() - run) : std::string_view();
}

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
    KeyCheckingBuilder builder(doc, text);
    std::string_view parsed = text;
    const std::string_view number = first_long_number(text);
    if (!number.empty()) {
      parsed = text.substr(0, static_cast<size_t>(number.data() - text.data()));
      builder.stop_at_long_number(parsed.size(), number);
    }
    json::sax_parse(parsed.begin(), parsed.end(), &builder);
    if (!number.empty()) builder.long_number_error();  // the part before it was whole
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
