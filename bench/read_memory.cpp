// The scenario reader's memory against the file's size: for each file
// named, the most heap in use while reading it (the file's text counted)
// and that peak as a multiple of the file's size (not a test):
//
//   build/bench/bin/read_memory FILE...
//
// bench/make_scenario writes large scenarios, hostile ones among them.
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/heap_count.h"
#include "sim/scenario/scenario.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const auto size = std::filesystem::file_size(argv[i]);
    bench::reset_heap_peak();
    const size_t before = bench::heap_in_use();
    std::string outcome = "read";
    try {
      const auto s = sim::scenario::read_file(argv[i]);
    } catch (const sim::scenario::ScenarioError &e) {
      outcome = std::string(e.what()).substr(0, 70);
    }
    const double peak = static_cast<double>(bench::heap_peak() - before);
    std::printf("%-28s %10ju bytes  peak %7.1f MB  %5.2f x  %s\n",
                std::filesystem::path(argv[i]).filename().c_str(), static_cast<uintmax_t>(size),
                peak / 1e6, peak / static_cast<double>(size), outcome.c_str());
    std::fflush(stdout);
  }
  return 0;
}
