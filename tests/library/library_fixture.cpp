/*
 * Gives each library test a fresh simulated host and table record, then checks that the host was
 * not misused and holds no unreleased arrays. AnswerMenu appends answers to the world's script
 * before a step runs; EventTexts reads back afterwards what was shown.
 */
#include "tests/library/library_fixture.h"

#include <cstring>

#include "host/uf.h"
#include "sim/host_api.h"
#include "sim/text/cp932.h"

void LibraryTest::SetUp() {
  sim::reset_world();
  ASSERT_EQ(UF_initialize(), 0);
  std::memset(&u_dat_, 0, sizeof u_dat_);
  InitTableRecord(&u_dat_);
}

void LibraryTest::TearDown() {
  UF_terminate();
  EXPECT_EQ(sim::world().misuses, 0) << "the library misused the host";
  EXPECT_TRUE(sim::leaks().empty()) << "host arrays left unreleased";
}

std::string LibraryTest::Cp932(const std::string &utf8) {
  std::optional<std::string> s = sim::utf8_to_cp932(utf8);
  // Text that cannot be converted fails the test but yields an empty string, so the test runs on.
  EXPECT_TRUE(s.has_value()) << utf8;
  return s.value_or("");
}

std::vector<std::string> LibraryTest::EventTexts(sim::Event::What what) {
  std::vector<std::string> out;
  for (const sim::Event &e : sim::world().events)
    if (e.what == what) out.push_back(e.text);
  return out;
}

void LibraryTest::AnswerMenu(const std::map<int, double> &edits, const std::string &action,
                             std::optional<int> raw) {
  sim::Answer a{};
  a.dialog = sim::Answer::Dialog::Menu;
  a.edits = edits;
  a.action = action;
  a.raw = raw;
  sim::world().script.push_back(a);
}
