// UTF-8 <-> code page 932: the bytes of known texts, both directions, and
// what cannot be converted.
#include <gtest/gtest.h>

#include "sim/text/cp932.h"

namespace {

struct Pair {
  const char *utf8;
  const char *cp932;
};

void PrintTo(const Pair &p, std::ostream *os) { *os << p.utf8; }

class Cp932Known : public testing::TestWithParam<Pair> {};

TEST_P(Cp932Known, ConvertsBothWays) {
  const Pair p = GetParam();
  const auto to = sim::utf8_to_cp932(p.utf8);
  ASSERT_TRUE(to.has_value()) << p.utf8;
  EXPECT_EQ(*to, std::string(p.cp932)) << p.utf8;
  const auto back = sim::cp932_to_utf8(p.cp932);
  ASSERT_TRUE(back.has_value()) << p.utf8;
  EXPECT_EQ(*back, std::string(p.utf8));
  EXPECT_EQ(sim::cp932_to_utf8_lossy(p.cp932), std::string(p.utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp932Known,
    testing::Values(Pair{"クオルネ", "\x83\x4E\x83\x49\x83\x8B\x83\x6C"},
                    Pair{"クオルネ　設定",
                         "\x83\x4E\x83\x49\x83\x8B\x83\x6C\x81\x40\x90\xDD\x92\xE8"},
                    Pair{"番号", "\x94\xD4\x8D\x86"}, Pair{"Ｘ", "\x82\x77"},
                    Pair{"ｸｵﾙﾈ", "\xB8\xB5\xD9\xC8"},  // half-width katakana: one byte each
                    Pair{"表の1行の高さ",
                         "\x95\x5C\x82\xCC"
                         "1"
                         "\x8D\x73\x82\xCC\x8D\x82\x82\xB3"},
                    Pair{"～", "\x81\x60"},  // FULLWIDTH TILDE, code page 932's form of 0x8160
                    Pair{"A-1 \\ ~", "A-1 \\ ~"}, Pair{"", ""}));

TEST(Cp932, RefusesWhatTheCodePageCannotHold) {
  for (const char *text : {"\xE2\x8C\x80",      // U+2300 DIAMETER SIGN
                           "\xF0\x9F\x98\x80",  // an emoji
                           "\xC3",              // a cut-off UTF-8 sequence
                           "\xC3\xA9"}) {       // e with acute accent: not in CP932
    EXPECT_FALSE(sim::utf8_to_cp932(text).has_value()) << text;
  }
}

TEST(Cp932, RefusesBrokenByteSequences) {
  for (const char *bytes : {"\x83",      // lead byte with nothing after it
                            "\x83\x20",  // lead byte with a space: no trail byte
                            "\x80", "\xA0", "\xFD", "\xFF"}) {  // bytes that start nothing
    EXPECT_FALSE(sim::cp932_to_utf8(bytes).has_value())
        << static_cast<int>(static_cast<unsigned char>(bytes[0]));
  }
}

TEST(Cp932, LossyConversionEscapesOnlyTheBrokenBytes) {
  EXPECT_EQ(sim::cp932_to_utf8_lossy("A\x83"), "A\\x83");
  EXPECT_EQ(sim::cp932_to_utf8_lossy("\x83\x4E\xFF\x83\x49"), "ク\\xFFオ");
  EXPECT_EQ(sim::cp932_to_utf8_lossy(std::string("\x80 ok", 4)), "\\x80 ok");
  // A lead byte followed by a byte that cannot trail it: the lead byte is
  // escaped and the second byte read on its own. ('A' could trail it: 0x83
  // 0x41 is one character.)
  EXPECT_EQ(sim::cp932_to_utf8_lossy("\x83 A"), "\\x83 A");
  EXPECT_EQ(sim::cp932_to_utf8_lossy("\x83"
                                     "A"),
            "ア");
}

}  // namespace
