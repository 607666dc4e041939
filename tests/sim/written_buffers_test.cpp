// Texts the host writes into its caller's buffers: each operation writes
// every byte of the buffer the API declares (the text, cut to fit and
// never inside a two-byte character, then zeros to the last byte), so a
// caller whose buffer is shorter is overrun whatever the text, where the
// sanitizers and memcheck see it; and not one byte past it.
#include <cstring>
#include <functional>

#include "host_fixture.h"

namespace {

struct Written {
  const char *op;
  size_t size;                                        // the buffer the API declares
  std::function<void(const std::string &)> set_text;  // what the host will write
  std::function<int(char *)> call;
};

class WrittenBuffers : public HostTest {
 protected:
  std::vector<Written> Operations() {
    tag_t named = sim::add_object("N", UF_solid_type);
    return {
        {"UF_OBJ_ask_name", UF_OBJ_NAME_BUFSIZE,
         [named](const std::string &t) { sim::find(named)->name = t; },
         [named](char *b) { return UF_OBJ_ask_name(named, b); }},
        {"UF_get_fail_message", UF_UI_MAX_STRING_BUFSIZE,
         [](const std::string &t) { sim::world().fail_messages[55] = t; },
         [](char *b) { return UF_get_fail_message(55, b); }},
        {"UF_DRF_ask_preferences (radius symbol)", UF_DRF_SYMBOL_BUFSIZE,
         [](const std::string &t) { sim::world().prefs.radius_symbol = t; },
         [](char *b) {
           int mpi[UF_DRF_MPI_SIZE];
           double mpr[UF_DRF_MPR_SIZE];
           char dia[UF_DRF_SYMBOL_BUFSIZE];
           return UF_DRF_ask_preferences(mpi, mpr, b, dia);
         }},
        {"UF_DRF_ask_preferences (diameter symbol)", UF_DRF_SYMBOL_BUFSIZE,
         [](const std::string &t) { sim::world().prefs.diameter_symbol = t; },
         [](char *b) {
           int mpi[UF_DRF_MPI_SIZE];
           double mpr[UF_DRF_MPR_SIZE];
           char rad[UF_DRF_SYMBOL_BUFSIZE];
           return UF_DRF_ask_preferences(mpi, mpr, rad, b);
         }},
    };
  }
};

std::string TwoByte(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += "\x83\x4E";
  return s;
}

TEST_F(WrittenBuffers, EveryByteOfTheDeclaredBufferIsWrittenAndNoneBeyond) {
  for (const Written &op : Operations()) {
    const size_t longest = op.size - 1;
    struct Case {
      std::string text;
      size_t len;  // what comes back
    } cases[] = {
        {"x", 1},
        {std::string(longest, 'a'), longest},
        {std::string(longest + 40, 'b'), longest},
        {TwoByte(op.size), longest - longest % 2},  // cut between characters
        {"a" + TwoByte(op.size), longest % 2 ? longest : longest - 1},
    };
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(op.op) + ", a text of " + std::to_string(c.text.size()));
      op.set_text(c.text);
      char buf[UF_UI_MAX_STRING_BUFSIZE + 16];
      std::memset(buf, 0x7F, sizeof buf);
      ASSERT_EQ(op.call(buf), 0);
      EXPECT_EQ(std::strlen(buf), c.len);
      EXPECT_EQ(std::string(buf), c.text.substr(0, c.len));
      for (size_t k = c.len; k < op.size; ++k) ASSERT_EQ(buf[k], 0) << "byte " << k;
      for (size_t k = op.size; k < sizeof buf; ++k) ASSERT_EQ(buf[k], 0x7F) << "byte " << k;
    }
  }
}

}  // namespace
