// The trace's values: their makers, their comparison, their stored form,
// and the one writer of them as text, which reads the stored form.
#include "sim/trace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "sim/util/number_text.h"

namespace sim {

namespace {

// Builds trace values, compares them, packs them into bytes and prints them from those bytes.
// store_value appends a value to a string; Reader walks the bytes back, into values for args and
// outs, while write_value takes the same path straight to text. A value not yet stored is packed
// first too, so it prints just as a stored one does. store_value, Reader::value and write_value
// must agree on the order: head byte, label, suffix, content.
TraceValue of_kind(TraceValue::Kind kind) {
  TraceValue v;
  v.kind = kind;
  return v;
}

// NaN matches NaN, or a trace holding one would differ from an identical run. Zero and negative
// zero also match, though they are stored differently.
bool same_number(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

// The words around a value count as part of it: the same number under another label is a different
// value. Composites compare item by item, in order, through this same operator.
bool TraceValue::operator==(const TraceValue &o) const {
  if (kind != o.kind || label != o.label || suffix != o.suffix) return false;
  switch (kind) {
    case Kind::Null:
      return true;
    case Kind::Integer:
    case Kind::Tag:
    case Kind::Pointer:
      return integer == o.integer;
    case Kind::Number:
      return same_number(number, o.number);
    case Kind::Text:
    case Kind::Word:
      return text == o.text;
    default:
      return items == o.items;
  }
}

TraceValue int_value(long long v) {
  TraceValue out = of_kind(TraceValue::Kind::Integer);
  out.integer = v;
  return out;
}

TraceValue number_value(double v) {
  TraceValue out = of_kind(TraceValue::Kind::Number);
  out.number = v;
  return out;
}

TraceValue tag_value(tag_t t) {
  TraceValue out = of_kind(TraceValue::Kind::Tag);
  out.integer = static_cast<long long>(t);
  return out;
}

// A null pointer becomes a Null value, so the trace tells it from an empty text.
TraceValue text_value(const char *s) {
  if (!s) return null_value();
  TraceValue out = of_kind(TraceValue::Kind::Text);
  out.text = s;
  return out;
}

TraceValue word_value(std::string w) {
  TraceValue out = of_kind(TraceValue::Kind::Word);
  out.text = std::move(w);
  return out;
}

TraceValue null_value() { return of_kind(TraceValue::Kind::Null); }

// n must not be negative: converted to size_t it would ask reserve for an enormous size.
TraceValue numbers_value(const double *v, int n) {
  if (!v) return null_value();
  TraceValue out = of_kind(TraceValue::Kind::Tuple);
  out.items.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) out.items.push_back(number_value(v[k]));
  return out;
}

TraceValue pointer_value(int n) {
  TraceValue out = of_kind(TraceValue::Kind::Pointer);
  out.integer = n;
  return out;
}

// kind has to be a composite one; for the others store_value never looks at items, and they would
// be lost.
TraceValue group_value(TraceValue::Kind kind, TraceValues items) {
  TraceValue out = of_kind(kind);
  out.items = std::move(items);
  return out;
}

TraceValue named(TraceWord label, TraceValue v) {
  v.label = label;
  return v;
}

TraceValue followed_by(TraceValue v, TraceWord suffix) {
  v.suffix = suffix;
  return v;
}

const char *trace_word(TraceWord w) {
  switch (w) {
    case TraceWord::None:
      return "";
    case TraceWord::Align:
      return "align";
    case TraceWord::Angles:
      return "angles";
    case TraceWord::Aspect:
      return "aspect";
    case TraceWord::Centre:
      return "centre";
    case TraceWord::ChangesUndone:
      return "changes undone";
    case TraceWord::Colour:
      return "colour";
    case TraceWord::Dir:
      return "dir";
    case TraceWord::Mark:
      return "mark";
    case TraceWord::Matrix:
      return "matrix";
    case TraceWord::Mode:
      return "mode";
    case TraceWord::More:
      return "...";
    case TraceWord::Mpi:
      return "mpi";
    case TraceWord::Mpr:
      return "mpr";
    case TraceWord::Object:
      return "object";
    case TraceWord::Origin:
      return "origin";
    case TraceWord::OthersDiffer:
      return "others differ";
    case TraceWord::Point:
      return "point";
    case TraceWord::Radius:
      return "radius";
    case TraceWord::Response:
      return "response";
    case TraceWord::Selection:
      return "selection";
    case TraceWord::Size:
      return "size";
    case TraceWord::Spacing:
      return "spacing";
    case TraceWord::Tag:
      return "tag";
  }
  // Reached when a byte read from the stored form matches no word.
  return "";
}

// The stored form: per value a byte of its kind and flags, the words
// around it, then its content: an integer as a zigzag base-128 number, a
// number the same way when it is a whole one (most coordinates are) and
// else its eight bytes, a text as its length and bytes, a composite as its
// count of items and the items.
namespace {

// The flags sit above the kind's four bits, so a kind's value must stay below 16.
constexpr unsigned kLabelled = 0x10, kFollowed = 0x20, kWhole = 0x40;

// Seven bits to a byte, lowest first, the top bit set while more follow: 300 becomes 0xAC 0x02.
void put_varint(std::string &out, unsigned long long v) {
  while (v >= 0x80) {
    out += static_cast<char>(v | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

// Zigzag keeps small negatives short: 3 becomes 6 and -3 becomes 5, one byte each. Shifting the
// unsigned copy keeps the lowest long long free of overflow.
void put_signed(std::string &out, long long v) {
  const unsigned long long u = static_cast<unsigned long long>(v);
  put_varint(out, v < 0 ? ~(u << 1) : u << 1);
}

// Below 2^53 a whole double survives the trip through an integer exactly. The sign test is there
// for negative zero, which an integer cannot hold; it also sends negative whole numbers to the
// eight-byte form. NaN and infinities fail the other tests.
bool whole(double x) {
  return x == std::floor(x) && std::fabs(x) < 9007199254740992.0 && !std::signbit(x);
}

// A cursor over stored bytes that stops at end: data cut short yields zeros, shorter texts or
// fewer items rather than a read beyond it. Copies of the cursor would advance separately, so the
// writers pass it by reference.
struct Reader {
  const char *p, *end;
  unsigned char byte() { return p < end ? static_cast<unsigned char>(*p++) : 0; }
  unsigned long long left() const { return static_cast<unsigned long long>(end - p); }
  double number(bool whole_number) {
    if (whole_number) return static_cast<double>(signed_varint());
    double x = 0;
    // Missing bytes leave the rest of x zero. The eight bytes are in the machine's own order, as
    // store_value copied them.
    const size_t n = static_cast<size_t>(std::min<unsigned long long>(sizeof x, left()));
    std::memcpy(&x, p, n);
    p += n;
    return x;
  }
  // Appends instead of assigning, so that write_value can read a text directly into its output.
  void text(std::string &out) {
    const size_t n = static_cast<size_t>(std::min<unsigned long long>(varint(), left()));
    out.append(p, n);
    p += n;
  }
  unsigned long long varint() {
    unsigned long long v = 0;
    // Ten bytes at most, enough for 64 bits; a longer run of continuation bits ends here.
    for (unsigned shift = 0; shift < 64; shift += 7) {
      const unsigned char b = byte();
      v |= static_cast<unsigned long long>(b & 0x7f) << shift;
      if (!(b & 0x80)) break;
    }
    return v;
  }
  long long signed_varint() {
    // Undoes put_signed: 6 gives 3, and 5 gives ~2, which is -3.
    const unsigned long long u = varint();
    return static_cast<long long>(u & 1 ? ~(u >> 1) : u >> 1);
  }
  TraceValue value();
};

TraceValue Reader::value() {
  using Kind = TraceValue::Kind;
  const unsigned head = byte();
  TraceValue v;
  v.kind = static_cast<Kind>(head & 0x0f);
  if (head & kLabelled) v.label = static_cast<TraceWord>(byte());
  if (head & kFollowed) v.suffix = static_cast<TraceWord>(byte());
  switch (v.kind) {
    case Kind::Null:
      break;
    case Kind::Integer:
    case Kind::Tag:
    case Kind::Pointer:
      v.integer = signed_varint();
      break;
    case Kind::Number:
      v.number = number(head & kWhole);
      break;
    case Kind::Text:
    case Kind::Word:
      text(v.text);
      break;
    default: {
      const unsigned long long n = varint();
      // The count comes from the data, so the reservation is capped by the bytes left; an item
      // takes at least one.
      v.items.reserve(static_cast<size_t>(std::min<unsigned long long>(n, left())));
      for (unsigned long long k = n; k > 0 && p < end; --k) v.items.push_back(value());
    }
  }
  return v;
}

// Both offsets must lie within data, from not past to; args and outs clamp theirs to ensure it.
TraceValues values_in(const std::string &data, size_t from, size_t to) {
  Reader r{data.data() + from, data.data() + to};
  TraceValues out;
  while (r.p < r.end) out.push_back(r.value());
  return out;
}

// The one writer of values as text, from the stored form: a value and its
// words, the values from r.p to r.end separated by separator.
void write_value(std::string &out, Reader &r, int places);

void write_values(std::string &out, Reader &r, unsigned long long count, const char *separator,
                  int places) {
  // Stopping at the end of the data as well as at count lets write_stored ask for everything
  // without knowing how many values there are.
  for (unsigned long long k = 0; k < count && r.p < r.end; ++k) {
    if (k) out += separator;
    write_value(out, r, places);
  }
}

void write_value(std::string &out, Reader &r, int places) {
  using Kind = TraceValue::Kind;
  const unsigned head = r.byte();
  const auto kind = static_cast<Kind>(head & 0x0f);
  const TraceWord label = head & kLabelled ? static_cast<TraceWord>(r.byte()) : TraceWord::None;
  const TraceWord suffix = head & kFollowed ? static_cast<TraceWord>(r.byte()) : TraceWord::None;
  if (label != TraceWord::None) {
    out += trace_word(label);
    out += ' ';
  }
  switch (kind) {
    case Kind::Null:
      out += "NULL";
      break;
    case Kind::Integer:
    case Kind::Tag:
      out += std::to_string(r.signed_varint());
      break;
    case Kind::Pointer:
      out += '@';
      out += std::to_string(r.signed_varint());
      break;
    case Kind::Number:
      out += number_text(r.number(head & kWhole), places);
      break;
    case Kind::Text:
      out += '"';
      r.text(out);
      out += '"';
      break;
    case Kind::Word:
      r.text(out);
      break;
    case Kind::Tuple:
    case Kind::List:
    case Kind::Record: {
      const char *brackets = kind == Kind::Tuple ? "()" : kind == Kind::List ? "[]" : "{}";
      out += brackets[0];
      // The count is read while the arguments are evaluated, which leaves r at the first item when
      // write_values starts.
      write_values(out, r, r.varint(), ", ", places);
      out += brackets[1];
      break;
    }
    // A range has no brackets: items 1 and 5 print as 1 .. 5.
    case Kind::Range:
      write_values(out, r, r.varint(), " .. ", places);
      break;
  }
  if (suffix != TraceWord::None) {
    out += ' ';
    out += trace_word(suffix);
  }
}

// Every value stored in data[from, to), written out.
void write_stored(std::string &out, const std::string &data, size_t from, size_t to, int places) {
  Reader r{data.data() + from, data.data() + to};
  // -1 converts to the largest count, so only the end of the data stops the loop.
  write_values(out, r, static_cast<unsigned long long>(-1), ", ", places);
}

}  // namespace

void store_value(std::string &data, const TraceValue &v) {
  using Kind = TraceValue::Kind;
  // Decided once, because the flag in the head byte and the form of the content must agree; a
  // reader has only the flag to go by.
  const bool whole_number = v.kind == Kind::Number && whole(v.number);
  data += static_cast<char>(
      static_cast<unsigned>(v.kind) | (v.label != TraceWord::None ? kLabelled : 0) |
      (v.suffix != TraceWord::None ? kFollowed : 0) | (whole_number ? kWhole : 0));
  // Each word takes one byte, so the values of TraceWord must not exceed 255.
  if (v.label != TraceWord::None) data += static_cast<char>(v.label);
  if (v.suffix != TraceWord::None) data += static_cast<char>(v.suffix);
  switch (v.kind) {
    case Kind::Null:
      break;
    case Kind::Integer:
    case Kind::Tag:
    case Kind::Pointer:
      put_signed(data, v.integer);
      break;
    case Kind::Number:
      // 2.0 is stored as the integer 2, zigzag 4, in one byte instead of eight.
      if (whole_number)
        put_signed(data, static_cast<long long>(v.number));
      else
        data.append(reinterpret_cast<const char *>(&v.number), sizeof v.number);
      break;
    case Kind::Text:
    case Kind::Word:
      put_varint(data, v.text.size());
      data += v.text;
      break;
    default:
      put_varint(data, v.items.size());
      for (const TraceValue &item : v.items) store_value(data, item);
  }
}

// Arguments and results share one string, split at outs_at. An offset beyond the data is clamped,
// which makes everything an argument and leaves outs empty.
TraceValues TraceEntry::args() const {
  return values_in(data, 0, std::min<size_t>(outs_at, data.size()));
}

TraceValues TraceEntry::outs() const {
  return values_in(data, std::min<size_t>(outs_at, data.size()), data.size());
}

std::string trace_text(const TraceValue &v, int places) {
  std::string data, out;
  store_value(data, v);
  write_stored(out, data, 0, data.size(), places);
  return out;
}

// The values are joined by commas with no brackets around them, numbers at 6 places.
std::string trace_text(const TraceValues &values) {
  std::string data, out;
  for (const TraceValue &v : values) store_value(data, v);
  write_stored(out, data, 0, data.size(), 6);
  return out;
}

std::string call_text(const TraceEntry &e) {
  const size_t outs_at = std::min<size_t>(e.outs_at, e.data.size());
  std::string out;
  write_stored(out, e.data, 0, outs_at, 6);
  if (e.has_outs()) {
    // With no arguments the arrow opens the line, so its leading space is dropped: 3 -> 4, but ->
    // 4.
    out += outs_at == 0 ? "-> " : " -> ";
    write_stored(out, e.data, outs_at, e.data.size(), 6);
  }
  return out;
}

}  // namespace sim
