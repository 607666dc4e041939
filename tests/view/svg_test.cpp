// The --svg drawing of the reference scenarios and the bundled examples:
// every text in its cell between the drawn rules, anchored, sized and
// coloured as its note; each hole's outline where its number stands; the
// whole inside a margin at a legible scale; rendered to PNG by rsvg-convert;
// and the README's picture made by the same command.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "drawing_reader.h"
#include "references.h"
#include "view_run.h"

namespace fs = std::filesystem;

namespace view_test {
namespace {

constexpr double kPrinted = 1e-3;  // the SVG's numbers carry four decimals

// The host's default palette, worked out by hand: levels FF CC 99 66 33 00,
// green changing slowest, then red, then blue.
constexpr char kWhite[] = "#FFFFFF";     // colour 1, the text colour
constexpr char kPaleCyan[] = "#CCFFFF";  // colour 7, the rule colour: red one level down

class SvgOf : public testing::TestWithParam<Reference> {};

TEST_P(SvgOf, EveryTextStandsInItsCellAnchoredSizedAndColouredAsItsNote) {
  const Reference &ref = GetParam();
  const Drawn d = run_drawn(ref.file);
  ASSERT_EQ(d.run.exit_code, 0) << d.run.out << d.run.err;
  const Svg svg = read_svg(d.svg);
  size_t cells = 0;
  for (const ExpectedTable &want : ref.tables) {
    const auto rows = svg_table(svg, want.left, want.top, want.rows.size());
    ASSERT_EQ(rows.size(), want.rows.size())
        << "table at (" << want.left << ", " << want.top << ")\n"
        << d.svg;
    for (size_t c = 0; c + 1 < rows[0].size() && c < want.widths.size(); ++c)
      EXPECT_NEAR(rows[0][c].right - rows[0][c].left, want.widths[c], kPrinted) << "column " << c;
    for (size_t r = 0; r < rows.size(); ++r) {
      ASSERT_EQ(rows[r].size(), want.rows[r].size()) << "row " << r;
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const SvgCell &cell = rows[r][c];
        ASSERT_EQ(cell.texts.size(), 1u) << "row " << r << " column " << c;
        const SvgText &t = *cell.texts[0];
        EXPECT_EQ(t.text, want.rows[r][c]) << "row " << r << " column " << c;
        ++cells;
        // Half a column per character, squeezed by the aspect ratio.
        EXPECT_NEAR(t.length * t.stretch, static_cast<double>(columns(t.text)) * 3 * 0.7 / 2,
                    kPrinted)
            << t.text;
        if (r == 0 || c == 0) {  // alignment 5 at the column's middle
          EXPECT_NEAR(t.middle(), (cell.left + cell.right) / 2, kPrinted) << t.text;
        } else {  // alignment 6 at the right edge less the margin of 2
          EXPECT_NEAR(t.right(), cell.right - 2, kPrinted) << t.text;
        }
      }
    }
  }
  for (const SvgText &t : svg.texts) {
    EXPECT_NEAR(t.size, 3, kPrinted) << t.text << ": the character size";
    EXPECT_NEAR(t.stretch, 0.7, kPrinted) << t.text << ": the aspect ratio";
    EXPECT_EQ(t.fill, kWhite) << t.text;
  }
  for (const SvgLine &l : svg.lines) EXPECT_EQ(l.stroke, kPaleCyan);
  EXPECT_EQ(svg.texts.size(), cells + ref.numbers.size())
      << "no text but the cells and the numbers";
}

TEST_P(SvgOf, EachHoleIsOutlinedWhereItsNumberStands) {
  const Reference &ref = GetParam();
  const Drawn d = run_drawn(ref.file);
  ASSERT_EQ(d.run.exit_code, 0) << d.run.out << d.run.err;
  const Svg svg = read_svg(d.svg);
  for (const ExpectedNumber &n : ref.numbers) {
    // Up on the drawing is up in the picture: the SVG's y is the negation.
    bool outlined = false;
    for (const SvgCircle &c : svg.circles)
      outlined |= std::fabs(c.cx - n.x) < kPrinted && std::fabs(c.cy + n.y) < kPrinted &&
                  std::fabs(c.r - n.r) < kPrinted && c.stroke == kWhite;
    EXPECT_TRUE(outlined) << n.hole << " at (" << n.x << ", " << n.y << ") radius " << n.r;
    bool numbered = false;
    for (const SvgText &t : svg.texts) {
      if (t.text != n.number || std::fabs(t.middle() - n.x) > kPrinted) continue;
      // Alignment 5: the middle of the character's em square (0.88 of it
      // above the baseline, 0.12 below) on the hole's centre.
      numbered |= std::fabs((t.y - 0.38 * t.size) + n.y) < kPrinted;
    }
    EXPECT_TRUE(numbered) << "number " << n.number << " at " << n.hole;
  }
}

TEST_P(SvgOf, EverythingLiesInsideAMarginAtALegibleScale) {
  const Reference &ref = GetParam();
  const Drawn d = run_drawn(ref.file);
  ASSERT_EQ(d.run.exit_code, 0) << d.run.out << d.run.err;
  const Svg svg = read_svg(d.svg);
  ASSERT_GT(svg.vw, 0);
  const double px = svg.width / svg.vw;
  EXPECT_NEAR(svg.height / svg.vh, px, 1e-3 * px) << "one scale both ways";
  EXPECT_GE(3 * px, 16 - 1e-2) << "characters of size 3 at least 16 pixels high";
  auto inside = [&](double x, double y, const std::string &what) {
    EXPECT_GT(x, svg.vx + 1) << what;
    EXPECT_LT(x, svg.vx + svg.vw - 1) << what;
    EXPECT_GT(y, svg.vy + 1) << what;
    EXPECT_LT(y, svg.vy + svg.vh - 1) << what;
  };
  for (const SvgLine &l : svg.lines) {
    inside(l.x1, l.y1, "line start");
    inside(l.x2, l.y2, "line end");
  }
  for (const SvgCircle &c : svg.circles) {
    inside(c.cx - c.r, c.cy - c.r, "circle");
    inside(c.cx + c.r, c.cy + c.r, "circle");
  }
}

INSTANTIATE_TEST_SUITE_P(References, SvgOf, testing::ValuesIn(references()),
                         [](const testing::TestParamInfo<Reference> &info) {
                           return fs::path(info.param.file).stem().string();
                         });

// Width and height from a PNG's IHDR chunk; false when it is no PNG.
bool png_size(const std::string &png, uint32_t &w, uint32_t &h) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.compare(12, 4, "IHDR") != 0)
    return false;
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(png[at + k]);
    return v;
  };
  w = be32(16);
  h = be32(20);
  return true;
}

bool have_rsvg() { return quorne_test::run_program({"rsvg-convert", "--version"}).exit_code == 0; }

TEST(SvgRendering, EveryDrawingRendersToAPngOfItsSize) {
  if (!have_rsvg()) GTEST_SKIP() << "rsvg-convert is not installed (librsvg2-bin)";
  for (const Reference &ref : references()) {
    const Drawn d = run_drawn(ref.file);
    ASSERT_EQ(d.run.exit_code, 0) << ref.file;
    const Svg svg = read_svg(d.svg);
    const quorne_test::TempDir temp;
    const std::string dir = temp.path();
    std::ofstream(dir + "/d.svg", std::ios::binary) << d.svg;
    const auto r = quorne_test::run_program({"rsvg-convert", "-o", dir + "/d.png", dir + "/d.svg"});
    EXPECT_EQ(r.exit_code, 0) << ref.file << ": " << r.err;
    EXPECT_EQ(r.err, "") << ref.file;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(png_size(read_file(dir + "/d.png"), w, h)) << ref.file;
    EXPECT_NEAR(w, svg.width, 1.0) << ref.file;
    EXPECT_NEAR(h, svg.height, 1.0) << ref.file;
  }
}

TEST(ReadmePicture, IsTheDrawingTheCommandMakesNow) {
  const std::string committed = read_file(quorne_test::source_dir() + "/docs/six_holes.svg");
  ASSERT_FALSE(committed.empty()) << "docs/six_holes.svg is missing";
  const Drawn d = run_drawn("examples/six_holes.json");
  ASSERT_EQ(d.run.exit_code, 0);
  EXPECT_TRUE(d.svg == committed)
      << "docs/six_holes.svg is out of date: make it again with\n"
         "  quorne-sim --svg docs/six_holes.svg examples/six_holes.json\n"
         "  rsvg-convert -o docs/six_holes.png docs/six_holes.svg";
  // The PNG beside it is the same picture: its size is the drawing's.
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(png_size(read_file(quorne_test::source_dir() + "/docs/six_holes.png"), w, h));
  const Svg svg = read_svg(committed);
  EXPECT_NEAR(w, svg.width, 1.0);
  EXPECT_NEAR(h, svg.height, 1.0);
  const std::string readme = read_file(quorne_test::source_dir() + "/README.md");
  EXPECT_NE(readme.find("docs/six_holes.png"), std::string::npos) << "the README shows the picture";
}

}  // namespace
}  // namespace view_test
