// The simulated host's containers (sim/util): the count of calls by
// operation, one entry per name whichever copy of the name a call passes,
// read as a map in name order; and the table by address the choke point
// finds an operation's entry in.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sim/util/call_counts.h"
#include "sim/util/literal_table.h"

TEST(CallCounts, EachNameHasOneEntryWhereverItsTextLies) {
  sim::CallCounts c;
  char copy[] = "UF_OBJ_ask_name";  // the same text at another address
  ++c.of("UF_OBJ_ask_name");
  ++c.of("UF_OBJ_ask_name");
  ++c.of(copy);
  ++c.of("UF_CSYS_ask_wcs");
  c["UF_free"] += 4;
  EXPECT_EQ(c.at("UF_OBJ_ask_name"), 3);
  EXPECT_EQ(c.at("UF_CSYS_ask_wcs"), 1);
  EXPECT_EQ(c.at("UF_free"), 4);
  EXPECT_EQ(c.count("uc1601"), 0u);
  EXPECT_THROW(c.at("uc1601"), std::out_of_range);
  std::vector<std::string> names;
  for (const auto &e : c) names.push_back(e.first);
  EXPECT_EQ(names, (std::vector<std::string>{"UF_CSYS_ask_wcs", "UF_OBJ_ask_name", "UF_free"}));

  // A copy counts on by itself, its entries its own.
  sim::CallCounts later = c;
  ++later.of("UF_OBJ_ask_name");
  EXPECT_EQ(later.at("UF_OBJ_ask_name"), 4);
  EXPECT_EQ(c.at("UF_OBJ_ask_name"), 3);
  c = later;
  ++c.of("UF_OBJ_ask_name");
  EXPECT_EQ(c.at("UF_OBJ_ask_name"), 5);
  EXPECT_EQ(later.at("UF_OBJ_ask_name"), 4);
}

TEST(LiteralTable, FindsWhatItKeepsAndKeepsNoMoreThanItHolds) {
  static char texts[40][8];
  sim::LiteralTable<int, 32> t;
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(t.find(texts[i]), nullptr);
    t.add(texts[i], i);
  }
  for (int i = 0; i < 32; ++i) {
    ASSERT_NE(t.find(texts[i]), nullptr) << i;
    EXPECT_EQ(*t.find(texts[i]), i);
  }
  for (int i = 32; i < 40; ++i) EXPECT_EQ(t.find(texts[i]), nullptr) << "full at 32";
  *t.find(texts[5]) = 500;
  EXPECT_EQ(*t.find(texts[5]), 500);
  t.clear();
  EXPECT_EQ(t.find(texts[5]), nullptr);
  t.add(texts[39], 39);
  EXPECT_EQ(*t.find(texts[39]), 39);
}
