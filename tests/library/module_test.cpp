// The module as the host sees it: its exported names, and the bytes of
// its texts, which the host reads as code page 932.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/read_file.h"

namespace {

std::string Output(const std::string &command) {
  std::string out;
  FILE *p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(Module, ExportsExactlyTheTwoEntryPoints) {
  std::istringstream lines(Output("nm -D --defined-only '" QUORNE_MODULE_FILE "'"));
  std::set<std::string> names;
  std::string address, kind, name;
  while (lines >> address >> kind >> name) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"ufusr", "ufusr_ask_unload"}));
}

TEST(Module, TextsAreCodePage932Bytes) {
  const std::string image = quorne_test::read_file(QUORNE_MODULE_FILE);
  ASSERT_FALSE(image.empty());
  // クオルネ, the undo marks' name, and the label 小数点以下桁数.
  EXPECT_NE(image.find("\x83\x4e\x83\x49\x83\x8b\x83\x6c"), std::string::npos);
  EXPECT_NE(image.find("\x8f\xac\x90\x94\x93\x5f\x88\xc8\x89\xba\x8c\x85\x90\x94"),
            std::string::npos);
  EXPECT_EQ(image.find("クオルネ"), std::string::npos) << "no UTF-8 text is left";
}

}  // namespace
