// The error report: the same three lines in the system log and the
// listing window, for any status, and never more than its buffers hold.
#include <string>
#include <vector>

#include "command/check_call.h"
#include "sim/world.h"
#include "tests/library/library_fixture.h"

namespace {

// One report as five separate writes. The head ends in a newline and "+++ ", so joined they read
// as three lines, the last one closed by a semicolon.
std::vector<std::string> Pieces(const std::string &head, const std::string &message,
                                const std::string &text) {
  return {head, message, "\n", text, ";\n"};
}

struct ReportCase {
  const char *name;
  int status;
  bool listing;  // the listing window can be opened
};

// Cases print by name: their raw bytes hold padding that memcheck
// rightly calls uninitialised.
void PrintTo(const ReportCase &c, std::ostream *os) { *os << c.name; }

class ReportErrorTest : public LibraryTest, public ::testing::WithParamInterface<ReportCase> {};

// Gives the host a message for the status, sends one report and compares both places piece by
// piece. A listing window that cannot be opened must not cost the log any piece, and the status
// still returns to the caller.
TEST_P(ReportErrorTest, WritesFivePiecesToLogAndListing) {
  const ReportCase &c = GetParam();
  sim::world().listing_openable = c.listing;
  sim::world().fail_messages[c.status] = "the message of the code";

  EXPECT_EQ(ReportError("select/view_step.cpp", 57, "UF_CSYS_ask_wcs(&t_obj)", c.status), c.status);

  std::vector<std::string> want = Pieces(
      "*** ERROR code " + std::to_string(c.status) + " at line 57 in select/view_step.cpp:\n+++ ",
      "the message of the code", "UF_CSYS_ask_wcs(&t_obj)");
  EXPECT_EQ(sim::world().syslog, want);
  EXPECT_EQ(sim::world().listing, c.listing ? want : std::vector<std::string>{});
}

// Either sign counts as a failure. The last case is the least int, spelled as a difference because
// 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ReportErrorTest,
    ::testing::Values(ReportCase{"positive", 1502, true}, ReportCase{"negative", -7, true},
                      ReportCase{"positive_no_listing", 3, false},
                      ReportCase{"negative_no_listing", -2147483647 - 1, false}),
    [](const ::testing::TestParamInfo<ReportCase> &i) { return std::string(i.param.name); });

// Zero is success: it is handed back as it came, and the unchanged trace shows that the host was
// not called.
TEST_F(LibraryTest, ReportOfZeroStatusWritesNothing) {
  size_t calls = sim::world().trace.size();
  EXPECT_EQ(ReportError("command/quorne.cpp", 1, "UF_initialize()", 0), 0);
  EXPECT_TRUE(sim::world().syslog.empty());
  EXPECT_TRUE(sim::world().listing.empty());
  EXPECT_EQ(sim::world().trace.size(), calls) << "not even the fail message is asked for";
}

TEST_F(LibraryTest, EachFailureAddsOneMoreReportToTheListing) {
  ReportError("a.cpp", 1, "f()", 5);
  ReportError("b.cpp", 2, "g()", 6);
  // Five pieces a report: the first takes places 0 to 4 and the second 5 to 9, so the quoted calls
  // stand at 3 and 5 + 3 = 8.
  ASSERT_EQ(sim::world().listing.size(), 10u);
  EXPECT_EQ(sim::world().listing[3], "f()");
  EXPECT_EQ(sim::world().listing[8], "g()");
  EXPECT_EQ(sim::world().syslog, sim::world().listing);
}

TEST_F(LibraryTest, ReportOfAnUnknownCodeCarriesTheHostsOwnText) {
  ReportError("a.cpp", 1, "f()", 987654);
  ASSERT_EQ(sim::world().syslog.size(), 5u);
  const std::string &message = sim::world().syslog[1];
  EXPECT_FALSE(message.empty());
  EXPECT_LT(message.size(), 133u);
}

TEST_F(LibraryTest, ReportHeadIsCutNotOverrunForAHugePath) {
  std::string path(5000, 'p');
  ReportError(path.c_str(), 12345, "f()", 9);
  ASSERT_EQ(sim::world().syslog.size(), 5u);
  const std::string &head = sim::world().syslog[0];
  EXPECT_EQ(head.rfind("*** ERROR code 9 at line 12345 in ppp", 0), 0u);
  // The path fills what is left of the buffer, so the newline and +++ after it are lost. One byte
  // goes to the terminator, hence size minus one.
  EXPECT_EQ(head.size(), REPORT_HEAD_BUFSIZE - 1u);
}

TEST_F(LibraryTest, FailMessagesOfTheHostsLongestLengthComeThroughWhole) {
  // 132 bytes (the host's longest) and 131, ending in a letter or in a
  // full-width character: the report carries each whole, in both places.
  const std::string kanji = "\x88\x9F";
  // In bytes: 132, then 130 + 2 = 132, then 131, then 129 + 2 = 131. The full-width character
  // takes two bytes, so a cut one byte early would split it.
  const std::string messages[] = {
      std::string(UF_UI_MAX_STRING_LEN, 'm'),
      std::string(UF_UI_MAX_STRING_LEN - 2, 'k') + kanji,
      std::string(UF_UI_MAX_STRING_LEN - 1, 'l'),
      std::string(UF_UI_MAX_STRING_LEN - 3, 'j') + kanji,
  };
  for (const std::string &message : messages) {
    sim::world().syslog.clear();
    sim::world().listing.clear();
    sim::world().fail_messages[11] = message;
    ReportError("a.cpp", 1, "f()", 11);
    ASSERT_EQ(sim::world().syslog.size(), 5u);
    ASSERT_EQ(sim::world().listing.size(), 5u);
    EXPECT_EQ(sim::world().syslog[1], message);
    EXPECT_EQ(sim::world().listing[1], message);
  }
  EXPECT_EQ(sim::world().misuses, 0);
}

TEST_F(LibraryTest, ReportMessageLongerThanTheHostsLimitIsCut) {
  sim::world().fail_messages[11] = std::string(400, 'm');
  ReportError("a.cpp", 1, "f()", 11);
  ASSERT_EQ(sim::world().syslog.size(), 5u);
  EXPECT_LE(sim::world().syslog[1].size(), 132u);
}

// A host that copies a long message as strncpy does leaves the whole
// buffer without a terminating byte: the report holds its first 132 bytes,
// in both places, and reads nothing past the buffer.
TEST_F(LibraryTest, AnUnterminatedFailMessageIsCutAtTheBuffersLastByte) {
  sim::world().fail_messages_unterminated = true;
  // A message of exactly the buffer's size puts its v in the last byte, leaving no room for a
  // terminator. Only u is expected, so the v must give way.
  for (size_t length : {size_t{UF_UI_MAX_STRING_BUFSIZE}, size_t{400}}) {
    sim::world().syslog.clear();
    sim::world().listing.clear();
    sim::world().fail_messages[11] = std::string(length - 1, 'u') + "v";
    ReportError("a.cpp", 1, "f()", 11);
    ASSERT_EQ(sim::world().syslog.size(), 5u);
    EXPECT_EQ(sim::world().syslog[1], std::string(UF_UI_MAX_STRING_LEN, 'u')) << length;
    EXPECT_EQ(sim::world().listing, sim::world().syslog) << length;
  }
  EXPECT_EQ(sim::world().misuses, 0);
}

// Counts its evaluations, so a macro that expands its argument twice shows up as an extra call.
int Counted(int *calls, int status) {
  ++*calls;
  return status;
}

TEST_F(LibraryTest, CheckCallEvaluatesOnceAndQuotesTheCallAsWritten) {
  int calls = 0;
  EXPECT_EQ(CHECK_CALL(Counted(&calls,0)), 0);
  EXPECT_EQ(calls, 1);
  // The failing call must stay on the very next line, with nothing put between, because the report
  // has to name that line. Its missing space after the comma also matters, since the quoted text
  // is compared exactly.
  const int line = __LINE__ + 1;
  EXPECT_EQ(CHECK_CALL(Counted(&calls,-4)), -4);
  EXPECT_EQ(calls, 2);
  // Five pieces after two calls: the one that returned 0 wrote nothing.
  ASSERT_EQ(sim::world().syslog.size(), 5u);
  EXPECT_EQ(sim::world().syslog[3], "Counted(&calls,-4)");
  EXPECT_NE(sim::world().syslog[0].find(" at line " + std::to_string(line) + " in "),
            std::string::npos)
      << sim::world().syslog[0];
}

}  // namespace
