// The drawing as a renderer draws it: each reference drawing rendered to
// PNG by rsvg-convert, and the ink of every cell's text found in the
// pixels. A right-aligned value's ink ends at its column's edge less the
// margin, a centred text's ink is centred in its column, each within half
// a unit, whatever the renderer makes of the squeezing scale.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing_reader.h"
#include "references.h"
#include "view_run.h"

namespace view_test {
namespace {

struct Image {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // three bytes a pixel, rows top down
  const uint8_t *at(uint32_t x, uint32_t y) const {
    return &rgb[(static_cast<size_t>(y) * width + x) * 3];
  }
};

uint32_t be32(const std::string &s, size_t at) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(s[at + k]);
  return v;
}

int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit RGB or RGBA PNG without interlacing, as rsvg-convert writes
// them; an empty image for anything else.
Image decode_png(const std::string &png) {
  Image img;
  if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return img;
  std::string data;
  uint32_t w = 0, h = 0;
  int channels = 0;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t len = be32(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (at + 12 + len > png.size()) return img;
    if (type == "IHDR") {
      w = be32(png, at + 8);
      h = be32(png, at + 12);
      const int depth = static_cast<unsigned char>(png[at + 16]),
                colour = static_cast<unsigned char>(png[at + 17]);
      const int interlace = static_cast<unsigned char>(png[at + 20]);
      if (depth != 8 || interlace != 0 || (colour != 2 && colour != 6)) return img;
      channels = colour == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      data += png.substr(at + 8, len);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + len;
  }
  if (!channels) return img;
  const size_t stride = static_cast<size_t>(w) * channels;
  std::vector<uint8_t> raw((stride + 1) * h);
  uLongf got = raw.size();
  if (uncompress(raw.data(), &got, reinterpret_cast<const Bytef *>(data.data()), data.size()) !=
          Z_OK ||
      got != raw.size())
    return img;
  std::vector<uint8_t> prev(stride, 0), row(stride);
  img.rgb.reserve(static_cast<size_t>(w) * h * 3);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t *in = &raw[y * (stride + 1) + 1];
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= static_cast<size_t>(channels) ? row[i - channels] : 0, b = prev[i];
      const int c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
      const int pred = filter == 1   ? a
                       : filter == 2 ? b
                       : filter == 3 ? (a + b) / 2
                       : filter == 4 ? paeth(a, b, c)
                                     : 0;
      row[i] = static_cast<uint8_t>(in[i] + pred);
    }
    for (uint32_t x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) img.rgb.push_back(row[x * channels + k]);
    prev = row;
  }
  img.width = w;
  img.height = h;
  return img;
}

// A text pixel: white text over the dark sheet, grey where antialiased;
// the pale cyan rules are told apart by their red falling short.
bool ink(const uint8_t *p) { return p[0] > 140 && p[1] - p[0] < 15 && p[2] - p[0] < 15; }

struct Span {
  bool found = false;
  double left = 0, right = 0;  // drawing units
};

// The ink between x0 and x1, y0 and y1 (SVG units, y down) of a picture of
// svg, left edge of the first inked pixel column to right edge of the last.
Span ink_span(const Image &img, const Svg &svg, double x0, double x1, double y0, double y1) {
  const double px = img.width / svg.vw;  // pixels per unit, the same both ways
  auto col = [&](double x) { return static_cast<long>((x - svg.vx) * px); };
  auto line = [&](double y) { return static_cast<long>((y - svg.vy) * px); };
  Span s;
  long first = -1, last = -1;
  for (long x = std::max(0L, col(x0)); x <= std::min<long>(img.width - 1, col(x1)); ++x)
    for (long y = std::max(0L, line(y0)); y <= std::min<long>(img.height - 1, line(y1)); ++y)
      if (ink(img.at(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  if (first < 0) return s;
  s.found = true;
  s.left = svg.vx + static_cast<double>(first) / px;
  s.right = svg.vx + static_cast<double>(last + 1) / px;
  return s;
}

bool have_rsvg() { return quorne_test::run_program({"rsvg-convert", "--version"}).exit_code == 0; }

void check_ink(const Reference &ref) {
  const Drawn d = run_drawn(ref.file);
  ASSERT_EQ(d.run.exit_code, 0) << d.run.out << d.run.err;
  const Svg svg = read_svg(d.svg);
  const quorne_test::TempDir temp;
  const std::string dir = temp.path();
  std::ofstream(dir + "/d.svg", std::ios::binary) << d.svg;
  const auto r = quorne_test::run_program({"rsvg-convert", "-o", dir + "/d.png", dir + "/d.svg"});
  const Image img = decode_png(read_file(dir + "/d.png"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_GT(img.width, 0u) << "not an 8-bit RGB(A) PNG";
  size_t checked = 0;
  for (const ExpectedTable &want : ref.tables) {
    const auto rows = svg_table(svg, want.left, want.top, want.rows.size());
    ASSERT_EQ(rows.size(), want.rows.size());
    for (size_t row = 0; row < rows.size(); ++row)
      for (size_t c = 0; c < rows[row].size(); ++c) {
        const SvgCell &cell = rows[row][c];
        ASSERT_EQ(cell.texts.size(), 1u);
        const SvgText &t = *cell.texts[0];
        // The character's em square, 0.88 above the baseline, 0.12 below;
        // across, the cell less the rules' own width.
        const Span s = ink_span(img, svg, cell.left + 0.4, cell.right - 0.4, t.y - 0.88 * t.size,
                                t.y + 0.12 * t.size);
        ASSERT_TRUE(s.found) << "no ink for " << t.text << " in row " << row << " column " << c;
        if (row == 0 || c == 0)
          EXPECT_NEAR((s.left + s.right) / 2, (cell.left + cell.right) / 2, 0.5)
              << t.text << " in row " << row << ": centred in its column";
        else
          EXPECT_NEAR(s.right, cell.right - 2, 0.5)
              << t.text << " in row " << row << ": against the margin";
        ++checked;
      }
  }
  EXPECT_GT(checked, 0u);
}

TEST(SvgRendering, ValuesEndAtTheirColumnLessTheMarginAndTitlesAreCentred) {
  if (!have_rsvg()) GTEST_SKIP() << "rsvg-convert is not installed (librsvg2-bin)";
  for (const Reference &ref : references()) {
    SCOPED_TRACE(ref.file);
    check_ink(ref);
  }
}

}  // namespace
}  // namespace view_test
