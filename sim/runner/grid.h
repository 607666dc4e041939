// The hole tables read back from a part, as text: each table drawn as a
// grid of its cells in UTF-8, each cell aligned as its note is anchored,
// then the batches it was built in and the numbers standing at the holes.
#ifndef QUORNE_SIM_RUNNER_GRID_H
#define QUORNE_SIM_RUNNER_GRID_H

#include <string>

#include "sim/runner/readback.h"

namespace sim {

// The lines of the transcript's section on the tables, after its heading.
std::string tables_text(const Readback &rb);

// What a cell reads: the texts of its notes, left to right, joined by " / ".
std::string cell_text(const std::vector<const ReadNote *> &notes);

// How many terminal columns a UTF-8 text takes: two for the wide and
// full-width characters of East Asian scripts, one for the others (the
// half-width katakana among them), none for combining marks.
size_t display_width(const std::string &utf8);

// A hole described for people: "circle, diameter 6".
std::string hole_text(const Object &hole);

}  // namespace sim

#endif
