// The call trace: one entry per host call, holding the arguments the host
// acted on and the outputs it handed back as values (integers, numbers,
// texts, tags, pointers by identity, and the points, lists and ranges made
// of them), so that a reader compares values rather than parsing text.
// Only trace_text() below turns them into text, for the JSON and for
// messages; numbers go through number_text, the one rule for them.
#ifndef QUORNE_SIM_TRACE_H
#define QUORNE_SIM_TRACE_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/uf_defs.h"
#include "sim/sim_api.h"

namespace sim {

// The host's words around a value: a label written before it and a space
// ("tag 40012", "centre (1, 2, 0)"), or words after a space behind it
// ("12 changes undone", "\"first line\" ..."). One list, so that a reader
// compares them as it compares values; trace.cpp holds their texts.
enum class TraceWord : unsigned char {
  None,
  Align,
  Angles,
  Aspect,
  Centre,
  ChangesUndone,
  Colour,
  Dir,
  Mark,
  Matrix,
  Mode,
  More,  // "...": a first line of several
  Mpi,
  Mpr,
  Object,
  Origin,
  OthersDiffer,
  Point,
  Radius,
  Response,
  Selection,
  Size,
  Spacing,
  Tag
};

struct TraceValue;
using TraceValues = std::vector<TraceValue>;

struct TraceValue {
  enum class Kind : unsigned char {
    Null,     // a null pointer: NULL
    Integer,  // 12
    Number,   // a double: number_text's 0.333333
    Tag,      // an object's tag: its number
    Text,     // code page 932 bytes: "in quotes"
    Pointer,  // a pointer the host keeps or hands back, by identity: @N
    Word,     // the host's own words for what it does not show as a value
              // ("host array", "unterminated", "-" for a slot not read)
    Tuple,    // (a, b, c): a point, a matrix's values, a mode pair
    List,     // [a, b, c]
    Record,   // {a, b, c}: one mask triple
    Range     // a .. b: two values, the ends of a line or an arc's angles
  };
  Kind kind = Kind::Null;
  TraceWord label = TraceWord::None;   // before the value
  TraceWord suffix = TraceWord::None;  // after it
  union {
    long long integer = 0;  // Integer, Tag, Pointer (its N)
    double number;          // Number
  };
  std::string text;   // Text, Word
  TraceValues items;  // Tuple, List, Record, Range (two)

  // Same kind, words and value; numbers as doubles, NaN equal to NaN.
  SIM_API bool operator==(const TraceValue &o) const;
  bool operator!=(const TraceValue &o) const { return !(*this == o); }
};

struct TraceEntry {
  std::string op;
  int result = 0;         // status, answer, or tag for tag-answering calls
  bool injected = false;  // the result came from the fault plan
  int depth = 0;          // 1 and more: made from inside a dialog's callback

  // Every argument the host acts on, in parameter order; what it handed
  // back, when the call got that far. Made afresh from the stored form.
  SIM_API TraceValues args() const;
  SIM_API TraceValues outs() const;
  bool has_outs() const { return outs_at < data.size(); }

  // The values stored, the arguments' then the outputs', a few bytes each
  // (trace.cpp), so that a long run's trace costs about what its text
  // would; set_args and trace_out append to it.
  std::string data;
  std::uint32_t outs_at = 0;  // where the outputs start
};

// Appends v in the stored form (the gate, for an entry).
SIM_API void store_value(std::string &data, const TraceValue &v);

// Makers of values. An argument the host was handed as a pointer is Null
// when the pointer is.
SIM_API TraceValue int_value(long long v);
SIM_API TraceValue number_value(double v);
SIM_API TraceValue tag_value(tag_t t);
SIM_API TraceValue text_value(const char *s);  // the bytes up to the first zero
SIM_API TraceValue word_value(std::string w);
SIM_API TraceValue null_value();
SIM_API TraceValue numbers_value(const double *v, int n);  // a tuple of n numbers
SIM_API TraceValue pointer_value(int n);                   // @n
// A composite of the given kind (Tuple, List, Record, Range).
SIM_API TraceValue group_value(TraceValue::Kind kind, TraceValues items);
// v with a label before it, named(TraceWord::Tag, tag_value(t)) "tag 40012";
// with words after it, followed_by(int_value(3), TraceWord::ChangesUndone).
SIM_API TraceValue named(TraceWord label, TraceValue v);
SIM_API TraceValue followed_by(TraceValue v, TraceWord suffix);

// A list of values made by moving each in (a braced list would copy them).
template <class... V>
TraceValues trace_values(V &&...v) {
  TraceValues out;
  out.reserve(sizeof...(v));
  (out.push_back(std::forward<V>(v)), ...);
  return out;
}

// The text of a value, of values separated by ", ", and of a whole call's
// arguments and outputs: the arguments, then " -> " and the outputs when
// there are any ("-> " alone before outputs of a call with no arguments).
// Code page 932 texts stay as bytes. Numbers are written to six places;
// a message about two values that differ beyond them may ask for more.
SIM_API std::string trace_text(const TraceValue &v, int places = 6);
SIM_API const char *trace_word(TraceWord w);  // "" for None
SIM_API std::string trace_text(const TraceValues &values);
SIM_API std::string call_text(const TraceEntry &e);

}  // namespace sim

#endif
