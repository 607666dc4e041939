/*
 * Sets up a benchmark's untimed state: hole_part resets the world and fills it with circles,
 * prepare_record builds the table record by running the library's view step, and script_selection
 * queues the picks. hole_part has to come first because of its reset, and prepare_record queues
 * and uses its own dialog answer before the picks are queued.
 */
#include "bench/bench_part.h"

#include <cstring>

#include "host/uf.h"
#include "select/view_step.h"
#include "sim/host_api.h"
#include "sim/world.h"

namespace bench {

std::vector<std::string> hole_part(int n, int groups) {
  sim::reset_world();
  sim::world().tracing = false;
  UF_initialize();
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(n));
  const sim::Mat9 flat = sim::identity();
  for (int i = 0; i < n; ++i) {
    std::string name = "H" + std::to_string(i);
    double diameter = 3.0 + i % groups;
    // A hundred holes to a row, 20 apart: hole 257 sits at (1140, 40), and with 10 groups its
    // diameter is 3 + 7 = 10.
    sim::Vec3 centre{20.0 * (i % 100), 20.0 * (i / 100), 0.0};
    sim::add_arc(name, flat, centre, diameter / 2);
    names.push_back(name);
  }
  return names;
}

bool prepare_record(u_dat_t *u_dat) {
  std::memset(u_dat, 0, sizeof *u_dat);
  InitTableRecord(u_dat);
  sim::Answer wcs;  // OK with no view picked
  wcs.dialog = sim::Answer::Dialog::Single;
  sim::world().script.push_back(wcs);
  if (ViewStep(u_dat) != 3 || u_dat->tag != NULL_TAG) return false;
  const double origin[3] = {-50.0, -50.0, 0.0};
  const double corner[3] = {-300.0, 400.0, 0.0};
  for (int k = 0; k < 3; ++k) {
    u_dat->vie[k] = origin[k];
    u_dat->tab[k] = corner[k];
  }
  u_dat->hed = true;
  return true;
}

void script_selection(const std::vector<std::string> &picks) {
  sim::Answer a;
  a.dialog = sim::Answer::Dialog::Class;
  a.picks = picks;
  sim::world().script.push_back(std::move(a));
}

long host_calls() {
  long n = 0;
  for (const auto &c : sim::world().call_counts) n += c.second;
  return n;
}

}  // namespace bench
