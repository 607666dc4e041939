// Runs the library module on a scenario inside this test process, through
// the runner's own loader, and reads back the part and the transcript.
#ifndef QUORNE_TESTS_E2E_COMMAND_FIXTURE_H
#define QUORNE_TESTS_E2E_COMMAND_FIXTURE_H

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/runner/run.h"
#include "sim/world.h"

using Texts = std::vector<std::string>;

// The header row's four titles, over every table's columns (UTF-8).
inline const Texts kHeader = {"番号", "直径", "Ｘ", "Ｙ"};

// Each coordinate of a note's or line's point within 1e-9 of the one wanted.
inline void ExpectNear(const sim::Vec3 &got, const sim::Vec3 &want, const std::string &what) {
  for (int k = 0; k < 3; k++) EXPECT_NEAR(got[k], want[k], 1e-9) << what << " [" << k << "]";
}

// One note or line the command left, as the user would read it.
struct Drawn {
  std::string text;  // UTF-8; empty for a line
  sim::Vec3 at{};    // note origin, or line start
  sim::Vec3 to{};    // line end
  int align = 0;
  int color = 0;  // text colour of a note, colour of a line
};

class CommandTest : public ::testing::Test {
 protected:
  // Runs a scenario file given relative to the project's folder.
  sim::RunInfo RunFile(const std::string &relative);
  // Runs a scenario given as JSON.
  sim::RunInfo RunJson(const nlohmann::json &scenario);

  // The notes' texts the command left, in the order they were made.
  static std::vector<std::string> NoteTexts();
  static std::vector<Drawn> Notes();
  static std::vector<Drawn> Lines();
  // Every dialog's title or cue, in the order they were shown (UTF-8).
  static std::vector<std::string> Dialogs();
  static std::vector<std::string> MessageBoxes();
  // The pieces written, joined, in UTF-8.
  static std::string Syslog();
  static std::string Listing();
  static std::vector<std::string> MarkNames();
  static int HighlightedCount();
  static std::string Utf8(const std::string &cp932);
  static std::string Cp932(const std::string &utf8);

 public:
  // Answers for a script.
  static nlohmann::json View(const std::string &pick = "");
  static nlohmann::json Point(double x, double y, double z = 0);
  static nlohmann::json Menu(const nlohmann::json &edits = nlohmann::json::object());
  static nlohmann::json Classes(const std::vector<std::string> &picks);
  static nlohmann::json Act(const std::string &dialog, const std::string &action);
  static nlohmann::json Raw(const std::string &dialog, int raw);
};

// A small part in the WCS: holes of diameter 6 and 10, and a view.
nlohmann::json SmallPart();

#endif
