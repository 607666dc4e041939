// Parts, records and scripts for the benchmarks: a drawing of N holes in G
// diameter groups, a table record prepared the way the first four steps
// leave it, and a scripted selection of every hole.
#ifndef QUORNE_BENCH_BENCH_PART_H
#define QUORNE_BENCH_BENCH_PART_H

#include <string>
#include <vector>

#include "model/u_dat.h"

namespace bench {

// A fresh world with the call trace off (counts and faults go on), the
// API initialised, and n full circles in the WCS's XY plane. Hole i has
// diameter 3 + (i % groups): the groups interleave in selection order, so
// each pass of the group writer meets holes of every group still waiting.
// Answers the holes' names in selection order.
std::vector<std::string> hole_part(int n, int groups);

// The record as the steps before the element step leave it in WCS mode:
// defaults, the view step's answer (no view: the WCS), origin and table
// corner picked, header pending. Runs the library's own view step.
// False when that step did not answer as it should.
bool prepare_record(u_dat_t *u_dat);

// Queues the element dialog's answer: these picks, then OK.
void script_selection(const std::vector<std::string> &picks);

// Every host call counted so far, all operations together.
long host_calls();

}  // namespace bench

#endif
