// What the reference scenarios and the bundled examples must show: each
// table's corner, its rows cell by cell and where its batches end, and each
// number with the hole it stands at, worked out from the scenarios' own
// geometry (the comments say how).
#ifndef QUORNE_TESTS_VIEW_REFERENCES_H
#define QUORNE_TESTS_VIEW_REFERENCES_H

#include <ostream>
#include <string>
#include <vector>

namespace view_test {

using Row = std::vector<std::string>;

struct ExpectedTable {
  double left, top;                // upper-left corner in the drawing's plane
  std::vector<Row> rows;           // the header first
  std::vector<size_t> batch_ends;  // the last row (1-based) of each batch
  std::vector<double> widths;      // column widths of the first batch
};

struct ExpectedNumber {
  std::string number, hole;
  double x, y, r;  // the hole's centre and radius in the drawing's plane
};

struct Reference {
  const char *file;  // under the source folder
  bool on_sheet;     // the numbers stand on a view's sheet
  std::vector<ExpectedTable> tables;
  std::vector<ExpectedNumber> numbers;
};

inline void PrintTo(const Reference &r, std::ostream *os) { *os << r.file; }

inline const Row kHeader = {"番号", "直径", "Ｘ", "Ｙ"};
inline const std::vector<double> kWidths = {10, 15, 20, 20};  // the settings' defaults

inline std::vector<Reference> references() {
  return {
      // Top view at scale 0.5, origin at the plate's corner (50, 100) on the
      // sheet: a model point (x, y) lies at (50 + x / 2, 100 + y / 2) and
      // reads back as (x, y). Diameter 6 first, then 10, each in pick order
      // (A1, B1, A2, A3, B2, A4).
      {"examples/six_holes.json",
       true,
       {{150,
         190,
         {kHeader,
          {"1", "6.00", "40.00", "40.00"},
          {"2", "6.00", "80.00", "40.00"},
          {"3", "10.00", "10.00", "10.00"},
          {"4", "10.00", "110.00", "10.00"},
          {"5", "10.00", "110.00", "70.00"},
          {"6", "10.00", "10.00", "70.00"}},
         {7},
         kWidths}},
       {{"1", "HOLE_B1", 70, 120, 1.5},
        {"2", "HOLE_B2", 90, 120, 1.5},
        {"3", "HOLE_A1", 55, 105, 2.5},
        {"4", "HOLE_A2", 105, 105, 2.5},
        {"5", "BORE_A3", 105, 135, 2.5},
        {"6", "BORE_A4", 55, 135, 2.5}}},
      // A turned and tilted WCS; the holes were placed at WCS (20, 10),
      // (35.5, 12.25), (4.998, 40) (radius 4) and (60, 5), (50, 30) (radius
      // 6), the origin at WCS (5, 5), the table at WCS (0, 80). TILTED is
      // refused, the 8s come before the 12s.
      {"tests/e2e/scenarios/wcs_rotated.json",
       false,
       {{0,
         80,
         {kHeader,
          {"1", "8.00", "15.00", "5.00"},
          {"2", "8.00", "30.50", "7.25"},
          {"3", "8.00", "0.00", "35.00"},
          {"4", "12.00", "55.00", "0.00"},
          {"5", "12.00", "45.00", "25.00"}},
         {6},
         kWidths}},
       {{"1", "H1", 20, 10, 4},
        {"2", "H2", 35.5, 12.25, 4},
        {"3", "H5", 4.998, 40, 4},
        {"4", "B4", 60, 5, 6},
        {"5", "B3", 50, 30, 6}}},
      // WCS at the absolute origin: holes at (10, 10) radius 3, (30, 10)
      // radius 5, (50, 10) radius 4, (70, 10) radius 3. Batches: H1 H2; H3;
      // then wider columns (12, 18) for H4 H1; a new table at (0, 50) for H2.
      {"tests/e2e/scenarios/batches.json",
       false,
       {{0,
         100,
         {kHeader,
          {"1", "6.00", "10.00", "10.00"},
          {"2", "10.00", "30.00", "10.00"},
          {"3", "8.00", "50.00", "10.00"},
          {"4", "6.00", "70.00", "10.00"},
          {"5", "6.00", "10.00", "10.00"}},
         {3, 4, 6},
         kWidths},
        {0, 50, {kHeader, {"6", "10.00", "30.00", "10.00"}}, {2}, {12, 18, 20, 20}}},
       {{"1", "H1", 10, 10, 3},
        {"2", "H2", 30, 10, 5},
        {"3", "H3", 50, 10, 4},
        {"4", "H4", 70, 10, 3},
        {"5", "H1", 10, 10, 3},
        {"6", "H2", 30, 10, 5}}},
      // Holes along y = 10 at x = 10, 20, ... 90; four batches, each sorted
      // by rounded diameter; 9.996 and 10.004 are one group; Z0 rounds to 0.
      {"tests/e2e/scenarios/groups.json",
       false,
       {{0,
         200,
         {kHeader,
          {"1", "6.00", "20.00", "10.00"},
          {"2", "6.00", "40.00", "10.00"},
          {"3", "10.00", "10.00", "10.00"},
          {"4", "10.00", "30.00", "10.00"},
          {"5", "10.00", "60.00", "10.00"},
          {"6", "10.00", "50.00", "10.00"},
          {"7", "0.00", "80.00", "10.00"},
          {"8", "4.00", "90.00", "10.00"},
          {"9", "0.00", "80.00", "10.00"},
          {"10", "2.00", "70.00", "10.00"},
          {"11", "4.00", "90.00", "10.00"}},
         {5, 7, 9, 12},
         kWidths}},
       {{"1", "B6", 20, 10, 3},
        {"2", "D6", 40, 10, 3},
        {"3", "A10", 10, 10, 5},
        {"4", "C10", 30, 10, 5},
        {"5", "F10_004", 60, 10, 5.002},
        {"6", "E9_996", 50, 10, 4.998},
        {"7", "Z0", 80, 10, 0.001},
        {"8", "Q4", 90, 10, 2},
        {"9", "Z0", 80, 10, 0.001},
        {"10", "P2", 70, 10, 1},
        {"11", "Q4", 90, 10, 2}}},
      // The plate's holes at WCS positions from its corner, the origin:
      // pins (80, 20), (80, 80) of 4; clearance holes of 6.6 at the corners
      // 15 in; bores of 12 at (50, 50), (110, 50); the centre bore of 20.
      {"examples/wcs_plate.json",
       false,
       {{175,
         100,
         {kHeader,
          {"1", "4.00", "80.00", "20.00"},
          {"2", "4.00", "80.00", "80.00"},
          {"3", "6.60", "15.00", "15.00"},
          {"4", "6.60", "145.00", "15.00"},
          {"5", "6.60", "145.00", "85.00"},
          {"6", "6.60", "15.00", "85.00"},
          {"7", "12.00", "50.00", "50.00"},
          {"8", "12.00", "110.00", "50.00"},
          {"9", "20.00", "80.00", "50.00"}},
         {10},
         kWidths}},
       {{"1", "PIN_1", 80, 20, 2},
        {"2", "PIN_2", 80, 80, 2},
        {"3", "M6_1", 15, 15, 3.3},
        {"4", "M6_2", 145, 15, 3.3},
        {"5", "M6_3", 145, 85, 3.3},
        {"6", "M6_4", 15, 85, 3.3},
        {"7", "BORE_L", 50, 50, 6},
        {"8", "BORE_R", 110, 50, 6},
        {"9", "CENTRE", 80, 50, 10}}},
      // The flange turned 30 degrees anticlockwise on the sheet at scale 2:
      // a model point at angle a and radius d reads back at angle a + 30.
      // Dowels at 90 and 270 (radius 25) read (-12.5, 21.65) and (12.5,
      // -21.65); bolts from 0 by 60 (radius 40) read at 30, 90, ... 330.
      // One decimal place. On the sheet: (150, 150) + 2 * the reading.
      {"examples/rotated_view.json",
       true,
       {{260,
         280,
         {kHeader,
          {"1", "5.0", "-12.5", "21.7"},
          {"2", "5.0", "12.5", "-21.7"},
          {"3", "9.0", "34.6", "20.0"},
          {"4", "9.0", "0.0", "40.0"},
          {"5", "9.0", "-34.6", "20.0"},
          {"6", "9.0", "-34.6", "-20.0"},
          {"7", "9.0", "0.0", "-40.0"},
          {"8", "9.0", "34.6", "-20.0"},
          {"9", "30.0", "0.0", "0.0"}},
         {10},
         kWidths}},
       {{"1", "DOWEL_1", 125, 193.30127, 5},
        {"2", "DOWEL_2", 175, 106.69873, 5},
        {"3", "BOLT_1", 219.282032, 190, 9},
        {"4", "BOLT_2", 150, 230, 9},
        {"5", "BOLT_3", 80.717968, 190, 9},
        {"6", "BOLT_4", 80.717968, 110, 9},
        {"7", "BOLT_5", 150, 70, 9},
        {"8", "BOLT_6", 219.282032, 110, 9},
        {"9", "BORE", 150, 150, 30}}},
      // Top view at scale 1 with the bracket's corner at (20, 20): model
      // (x, y) at (20 + x, 20 + y). H1 H2 H3; H4 H5; then one decimal place
      // and X, Y columns of 24 for H7 H6; a second table for H8 from 101.
      {"examples/three_batches.json",
       true,
       {{160,
         150,
         {kHeader,
          {"1", "5.00", "60.00", "35.00"},
          {"2", "8.00", "15.00", "15.00"},
          {"3", "8.00", "105.00", "15.00"},
          {"4", "12.00", "35.00", "50.00"},
          {"5", "12.00", "85.00", "50.00"},
          {"6", "6.5", "75.0", "20.0"},
          {"7", "6.5", "45.0", "20.0"}},
         {4, 6, 8},
         kWidths},
        {160, 80, {kHeader, {"101", "16.0", "60.0", "58.0"}}, {2}, {10, 15, 24, 24}}},
       {{"1", "H3", 80, 55, 2.5},
        {"2", "H1", 35, 35, 4},
        {"3", "H2", 125, 35, 4},
        {"4", "H4", 55, 70, 6},
        {"5", "H5", 105, 70, 6},
        {"6", "H7", 95, 40, 3.25},
        {"7", "H6", 65, 40, 3.25},
        {"101", "H8", 80, 78, 8}}},
  };
}

}  // namespace view_test

#endif
