// The trace keeps each call's values as they were handed over: stored in
// an entry's compact form and read back, every kind of value comes back
// equal, to the bit for numbers beyond the six places the text shows, and
// writes the same text as before it was stored.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "sim/gate.h"
#include "sim/trace.h"

namespace {

using sim::TraceValue;
using sim::TraceValues;
using sim::TraceWord;
using Kind = TraceValue::Kind;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Case {
  const char *what;
  TraceValue value;
  const char *text;
};

std::vector<Case> Cases() {
  const double inf = std::numeric_limits<double>::infinity();
  const double big = 9007199254740992.0;  // 2^53: past the whole numbers stored short
  const double pt[3] = {110, -0.5, 1e-9};
  return {
      {"zero", sim::int_value(0), "0"},
      {"a negative integer", sim::int_value(-37), "-37"},
      {"the largest integer", sim::int_value(std::numeric_limits<long long>::max()),
       "9223372036854775807"},
      {"the smallest integer", sim::int_value(std::numeric_limits<long long>::min()),
       "-9223372036854775808"},
      {"a tag", sim::tag_value(40017), "40017"},
      {"a whole number", sim::number_value(-250), "-250"},
      {"a number beyond six places", sim::number_value(0.1 + 1e-12), "0.1"},
      {"negative zero", sim::number_value(-0.0), "0"},
      {"2^53", sim::number_value(big), "9007199254740992"},
      {"2^53 + 2", sim::number_value(big + 2), "9007199254740994"},
      {"infinity", sim::number_value(-inf), "-inf"},
      {"NaN", sim::number_value(std::nan("")), "nan"},
      {"an empty text", sim::text_value(""), "\"\""},
      {"a code page 932 text", sim::text_value("\x83\x4e\x83\x49 long enough for two parts"),
       "\"\x83\x4e\x83\x49 long enough for two parts\""},
      {"a null pointer", sim::null_value(), "NULL"},
      {"a pointer", sim::pointer_value(3), "@3"},
      {"a word", sim::word_value("host array"), "host array"},
      {"a point", sim::numbers_value(pt, 3), "(110, -0.5, 0)"},
      {"a labelled range",
       sim::named(TraceWord::Angles,
                  sim::group_value(Kind::Range, {sim::number_value(0), sim::number_value(6.5)})),
       "angles 0 .. 6.5"},
      {"words after a text", sim::followed_by(sim::text_value("first"), TraceWord::More),
       "\"first\" ..."},
      {"a list of records and a word",
       sim::group_value(Kind::List,
                        {sim::group_value(Kind::Record, {sim::int_value(5), sim::int_value(0)}),
                         sim::group_value(Kind::List, {}), sim::word_value("...")}),
       "[{5, 0}, [], ...]"},
  };
}

using Trace = HostTest;

TEST_F(Trace, EveryKindOfValueComesBackAsStored) {
  for (const Case &c : Cases()) {
    SCOPED_TRACE(c.what);
    sim::begin_call("UF_OBJ_set_color");
    sim::set_args({c.value, sim::int_value(7)});
    sim::trace_out(c.value);
    sim::leave(0);
    const sim::TraceEntry &e = w().trace.back();
    const TraceValues args = e.args(), outs = e.outs();
    ASSERT_EQ(args.size(), 2u);
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(args[0], c.value);
    EXPECT_EQ(args[1], sim::int_value(7)) << "the next value starts where this one ends";
    EXPECT_EQ(outs[0], c.value);
    if (c.value.kind == Kind::Number) {
      EXPECT_TRUE(SameBits(outs[0].number, c.value.number));
    }
    EXPECT_EQ(sim::trace_text(outs[0]), c.text);
    EXPECT_EQ(sim::call_text(e), std::string(c.text) + ", 7 -> " + c.text);
  }
}

// Values that differ anywhere differ: in kind, in a word around them, in a
// number beyond the places shown, in an item deep inside.
TEST_F(Trace, ValuesCompareByKindWordsAndEveryPart) {
  const double a[3] = {1, 2, 3}, b[3] = {1, 2, 3 + 1e-12};
  EXPECT_NE(sim::int_value(5), sim::tag_value(5));
  EXPECT_NE(sim::int_value(5), sim::number_value(5));
  EXPECT_NE(sim::text_value("x"), sim::word_value("x"));
  EXPECT_NE(sim::named(TraceWord::Tag, sim::tag_value(5)), sim::tag_value(5));
  EXPECT_NE(sim::named(TraceWord::Tag, sim::int_value(5)),
            sim::named(TraceWord::Mark, sim::int_value(5)));
  EXPECT_NE(sim::followed_by(sim::int_value(1), TraceWord::ChangesUndone), sim::int_value(1));
  EXPECT_NE(sim::numbers_value(a, 3), sim::numbers_value(b, 3));
  EXPECT_NE(sim::numbers_value(a, 3), sim::numbers_value(a, 2));
  EXPECT_EQ(sim::numbers_value(a, 3), sim::numbers_value(a, 3));
  EXPECT_EQ(sim::number_value(std::nan("")), sim::number_value(std::nan("")));
  EXPECT_EQ(sim::numbers_value(nullptr, 3), sim::null_value());
}

// A call with no arguments still shows its outputs after the arrow.
TEST_F(Trace, OutputsOfACallWithoutArgumentsFollowTheArrow) {
  tag_t wcs = 0;
  ASSERT_EQ(UF_CSYS_ask_wcs(&wcs), 0);
  const sim::TraceEntry &e = w().trace.back();
  EXPECT_TRUE(e.args().empty());
  EXPECT_EQ(e.outs(), TraceValues{sim::tag_value(wcs)});
  EXPECT_EQ(sim::call_text(e), "-> " + std::to_string(wcs));
}

}  // namespace
