// The trace's values: their makers, their comparison, and the one place
// that writes them as text.
#include "sim/trace.h"

#include <cmath>
#include <utility>

#include "sim/util/number_text.h"

namespace sim {

namespace {

TraceValue of_kind(TraceValue::Kind kind) {
  TraceValue v;
  v.kind = kind;
  return v;
}

bool same_number(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void append(std::string &out, const TraceValue &v, int places);

void append_items(std::string &out, const TraceValues &items, const char *separator, int places) {
  for (size_t k = 0; k < items.size(); ++k) {
    if (k) out += separator;
    append(out, items[k], places);
  }
}

void append(std::string &out, const TraceValue &v, int places) {
  using Kind = TraceValue::Kind;
  if (v.label != TraceWord::None) {
    out += trace_word(v.label);
    out += ' ';
  }
  switch (v.kind) {
    case Kind::Null:
      out += "NULL";
      break;
    case Kind::Integer:
    case Kind::Tag:
      out += std::to_string(v.integer);
      break;
    case Kind::Number:
      out += number_text(v.number, places);
      break;
    case Kind::Text:
      out += '"';
      out += v.text;
      out += '"';
      break;
    case Kind::Pointer:
      out += '@';
      out += std::to_string(v.integer);
      break;
    case Kind::Word:
      out += v.text;
      break;
    case Kind::Tuple:
      out += '(';
      append_items(out, v.items, ", ", places);
      out += ')';
      break;
    case Kind::List:
      out += '[';
      append_items(out, v.items, ", ", places);
      out += ']';
      break;
    case Kind::Record:
      out += '{';
      append_items(out, v.items, ", ", places);
      out += '}';
      break;
    case Kind::Range:
      append_items(out, v.items, " .. ", places);
      break;
  }
  if (v.suffix != TraceWord::None) {
    out += ' ';
    out += trace_word(v.suffix);
  }
}

}  // namespace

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
  return "";
}

std::string trace_text(const TraceValue &v, int places) {
  std::string out;
  append(out, v, places);
  return out;
}

std::string trace_text(const TraceValues &values) {
  std::string out;
  append_items(out, values, ", ", 6);
  return out;
}

std::string call_text(const TraceEntry &e) {
  std::string out = trace_text(e.args);
  if (!e.outs.empty()) {
    out += e.args.empty() ? "-> " : " -> ";
    append_items(out, e.outs, ", ", 6);
  }
  return out;
}

}  // namespace sim
