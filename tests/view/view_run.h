// Running quorne-sim for the view tests: on a file of the source folder,
// with a drawing, or with answers typed on its standard input.
#ifndef QUORNE_TESTS_VIEW_VIEW_RUN_H
#define QUORNE_TESTS_VIEW_VIEW_RUN_H

#include <filesystem>
#include <fstream>
#include <string>

#include "run_scenario.h"
#include "tests/support/read_file.h"

namespace view_test {

// A transcript, the final part and the SVG drawing of a run.
struct Drawn {
  quorne_test::RunResult run;
  std::string svg;
};

inline Drawn run_drawn(const std::string &relative) {
  const quorne_test::TempDir temp;
  const std::string dir = temp.path();
  const std::string svg = dir + "/drawing.svg";
  quorne_test::RunOptions o;
  o.args = {"--svg", svg};
  Drawn d;
  d.run = quorne_test::run_scenario_file(quorne_test::source_dir() + "/" + relative, o);
  d.svg = quorne_test::read_file(svg);
  return d;
}

// quorne-sim --interactive on a scenario, typed lines on its standard input.
inline quorne_test::RunResult run_typed(const std::string &scenario_path,
                                        const std::string &typed) {
  const quorne_test::TempDir temp;
  const std::string dir = temp.path();
  const std::string input = dir + "/typed.txt", part = dir + "/part.json";
  std::ofstream(input, std::ios::binary) << typed;
  quorne_test::RunResult r = quorne_test::run_program(
      {quorne_test::runner_path(), "--module", quorne_test::library_module_path(), "--interactive",
       "--json", part, scenario_path},
      input);
  if (std::filesystem::exists(part)) {
    std::ifstream in(part, std::ios::binary);
    r.part = nlohmann::json::parse(in);
  }
  return r;
}

}  // namespace view_test

#endif
