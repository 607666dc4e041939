// RoundVal's cost per call on the batch benchmark's numbers: the diameters
// 3 to 102 of 100 groups and the X and Y of 10,000 holes on a 20-unit grid
// measured from an origin 50 below and left of the first, at the default
// 2 places and guard 14, in the order a row asks for them. A plain program
// without the benchmark library, so that the Windows build makes it too and
// it runs under Wine:
//   round_val_timing [repetitions]
// prints each repetition's nanoseconds per call, then the median and the
// fastest. Compare builds in one run, repetitions interleaved.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/round_val.h"

int main(int argc, char **argv) {
  int reps = argc > 1 ? std::atoi(argv[1]) : 15;
  if (reps < 1) reps = 1;
  std::vector<double> values;
  for (int i = 0; i < 10000; i++) {
    values.push_back(3.0 + i % 100);                     // the diameter, twice the radius
    values.push_back((20.0 * (i % 100) - -50.0) / 1.0);  // X, the view scale 1
    values.push_back((20.0 * (i / 100) - -50.0) / 1.0);  // Y
  }
  const int passes = 10;
  std::vector<double> ns;
  volatile double sink = 0;
  for (int r = 0; r < reps; r++) {
    auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (int p = 0; p < passes; p++)
      for (double x : values) sum += RoundVal(x, 14, 2);
    auto stop = std::chrono::steady_clock::now();
    sink = sink + sum;
    double per_call = std::chrono::duration<double, std::nano>(stop - start).count() /
                      (static_cast<double>(values.size()) * passes);
    ns.push_back(per_call);
    std::printf("repetition %d: %.1f ns per call\n", r + 1, per_call);
  }
  std::vector<double> sorted = ns;
  std::sort(sorted.begin(), sorted.end());
  std::printf("median %.1f ns, fastest %.1f ns per call (%d repetitions of %zu calls)\n",
              sorted[sorted.size() / 2], sorted.front(), reps, values.size() * passes);
  return 0;
}
