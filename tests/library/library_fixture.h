// A fresh simulated part with the API initialised, and helpers to read
// back what the user saw.
#ifndef QUORNE_TESTS_LIBRARY_FIXTURE_H
#define QUORNE_TESTS_LIBRARY_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/u_dat.h"
#include "sim/world.h"

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Code page 932 bytes of a UTF-8 text.
  static std::string Cp932(const std::string &utf8);
  // Texts of every event of one kind, in order.
  static std::vector<std::string> EventTexts(sim::Event::What what);
  // Queues a scripted menu answer.
  static void AnswerMenu(const std::map<int, double> &edits, const std::string &action = "ok",
                         std::optional<int> raw = std::nullopt);

  u_dat_t u_dat_;
};

#endif
