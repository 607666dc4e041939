// The guide's picture, docs/six_holes.ja.svg and its PNG, is the runner's
// drawing of examples/six_holes.json restyled for print by
// scripts/guide-picture: made again here and compared, so that it always
// shows what the command draws now.
#include "guide_support.h"

namespace guide_test {
namespace {

// The width and height a PNG's header gives; false when it is no PNG.
bool png_size(const std::string &png, uint32_t &w, uint32_t &h) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  auto word = [&](size_t at) {
    return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
           uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
  };
  w = word(16);
  h = word(20);
  return true;
}

// A number attribute of the SVG's root element.
double root_attribute(const std::string &svg, const std::string &name) {
  const size_t root = svg.find("<svg ");
  const size_t at = svg.find(" " + name + "=\"", root);
  if (root == std::string::npos || at == std::string::npos) return -1;
  return std::stod(svg.substr(at + name.size() + 3));
}

TEST(GuidePicture, IsTheRunnersDrawingRestyledNow) {
  const std::string docs = quorne_test::source_dir() + "/docs/";
  EXPECT_TRUE(GuideSays("](six_holes.ja.png)"));
  const quorne_test::TempDir temp;
  const std::string made = temp.path() + "/six_holes.ja.svg";
  const auto r = quorne_test::run_program(
      {quorne_test::source_dir() + "/scripts/guide-picture", quorne_test::runner_path(), made});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string committed = read_file(docs + "six_holes.ja.svg");
  EXPECT_TRUE(read_file(made) == committed)
      << "docs/six_holes.ja.svg is out of date: make it again with\n"
         "  scripts/guide-picture build/default/bin/quorne-sim docs/six_holes.ja.svg "
         "docs/six_holes.ja.png";
  // Printable: a white sheet, the plate and the origin marked, Japanese labels.
  for (const char *part : {"fill=\"#FFFFFF\"", "id=\"plate\"", "id=\"origin\"", "座標原点",
                           "穴位置表", "図面上の長さ"})
    EXPECT_NE(committed.find(part), std::string::npos) << part;
  // The PNG beside it is the same picture: its size is the drawing's.
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(png_size(read_file(docs + "six_holes.ja.png"), w, h));
  EXPECT_NEAR(w, root_attribute(committed, "width"), 1.0);
  EXPECT_NEAR(h, root_attribute(committed, "height"), 1.0);
}

}  // namespace
}  // namespace guide_test
