// Messages: message boxes, status line, system log, listing window, and the
// host's fail messages, which always fit their buffer.
#include <cstring>

#include "host_fixture.h"

using Messages = HostTest;

TEST_F(Messages, ShownAndAppendedInCallOrder) {
  // The message box answers 1 here, while the status, log and listing calls answer 0 for success.
  EXPECT_EQ(uc1601("box", 1), 1);
  EXPECT_EQ(UF_UI_set_status("busy"), 0);
  EXPECT_EQ(UF_print_syslog("one ", 0), 0);
  EXPECT_EQ(UF_print_syslog("two\n", 0), 0);
  EXPECT_EQ(UF_UI_open_listing_window(), 0);
  EXPECT_EQ(UF_UI_write_listing_window("L"), 0);
  EXPECT_EQ(UF_UI_set_status(" "), 0);
  EXPECT_EQ(w().syslog, (std::vector<std::string>{"one ", "two\n"}));
  EXPECT_EQ(w().listing, std::vector<std::string>{"L"});
  EXPECT_EQ(w().status_line, " ");
  using W = sim::Event::What;
  std::vector<W> order;
  for (const sim::Event &e : w().events) order.push_back(e.what);
  // Seven calls leave six events, because opening the listing window records none.
  EXPECT_EQ(order, (std::vector<W>{W::MessageBox, W::Status, W::Syslog, W::Syslog, W::Listing,
                                   W::Status}));
}

TEST_F(Messages, ListingWindowThatCannotOpen) {
  // The failed open is an error status without misuse. The write that follows is what counts as
  // misuse, and its text is lost.
  w().listing_openable = false;
  EXPECT_NE(UF_UI_open_listing_window(), 0);
  EXPECT_EQ(w().misuses, 0);
  EXPECT_EQ(UF_UI_write_listing_window("lost"), sim::kListingNotOpen);
  EXPECT_EQ(w().misuses, 1) << "writing to a window never opened is misuse";
  EXPECT_TRUE(w().listing.empty());
}

TEST_F(Messages, FailMessagesForKnownAndUnknownCodes) {
  char msg[UF_UI_MAX_STRING_BUFSIZE];
  EXPECT_EQ(UF_get_fail_message(sim::kBadTag, msg), 0);
  EXPECT_STREQ(msg, "Invalid object tag");
  w().fail_messages[7] = "\x83\x4E\x83\x49";  // a scenario's own text
  EXPECT_EQ(UF_get_fail_message(7, msg), 0);
  EXPECT_STREQ(msg, "\x83\x4E\x83\x49");
  // An unknown code gives a non-zero status yet still fills the buffer, with the code written into
  // the text.
  EXPECT_NE(UF_get_fail_message(-98765, msg), 0);
  EXPECT_STREQ(msg, "Unknown error code -98765");
}

TEST_F(Messages, LongMessagesAreCutWithinTheBufferAndNeverMidCharacter) {
  struct Case {
    std::string text;
    // Length expected after the cut. With two-byte characters, 66 of them fill 132 bytes exactly;
    // after one ASCII byte, 65 fit and give 1 + 130 = 131.
    size_t want_len;
  } cases[] = {
      {std::string(300, 'a'), UF_UI_MAX_STRING_LEN},
      {[] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += "\x83\x4E";
         return s;
       }(),
       132},
      // One ASCII byte first: 131 bytes fit, 133 would not.
      {[] {
         std::string s = "a";
         for (int i = 0; i < 100; ++i) s += "\x83\x4E";
         return s;
       }(),
       131},
  };
  for (const Case &c : cases) {
    w().fail_messages[55] = c.text;
    // The 16 extra bytes lie beyond the size the host may fill, so an overrun lands in them and
    // can be seen.
    char buf[UF_UI_MAX_STRING_BUFSIZE + 16];
    // The fill value occurs in none of the case texts, so a changed guard byte can only come from
    // a write.
    std::memset(buf, 0x7F, sizeof buf);
    UF_get_fail_message(55, buf);
    EXPECT_EQ(std::strlen(buf), c.want_len);
    // The kept part must be an exact prefix, with nothing such as an ellipsis put in place of the
    // cut text.
    EXPECT_EQ(std::string(buf), c.text.substr(0, c.want_len));
    for (size_t k = UF_UI_MAX_STRING_BUFSIZE; k < sizeof buf; ++k)
      ASSERT_EQ(buf[k], 0x7F) << "written past the buffer at " << k;
  }
}
