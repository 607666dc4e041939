// What a run showed and left, as text for people (UTF-8) and as JSON for
// tests and tools. Both come out byte for byte the same on every platform.
#ifndef QUORNE_SIM_RUNNER_TRANSCRIPT_H
#define QUORNE_SIM_RUNNER_TRANSCRIPT_H

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/runner/run.h"
#include "sim/world.h"

namespace sim {

// quorne-sim's release, from the file VERSION: the transcript's first line
// and the JSON's "version" name it.
extern const char kVersion[];

// The transcript (transcript.cpp).
std::string transcript(const RunInfo &info, const World &w);
// The same, written to out as it is made: a long run's transcript is never
// held whole.
void write_transcript(std::ostream &out, const RunInfo &info, const World &w);
// The final part as JSON (the fields in name order, one space of indent a
// level), written as it is made (part_json.cpp).
void write_final_part(std::ostream &out, const RunInfo &info, const World &w);

// A CP932 text as a quoted UTF-8 string, with \n, \t, \", \\ and other
// control bytes escaped.
std::string quoted(const std::string &cp932);

const char *event_name(Event::What what);
const char *kind_name(Kind kind);

// Where two preference sets differ, as "mpi[30]", "mpr[44]", "radius
// symbol"; skip_note_five leaves out the five a note sets for itself.
std::vector<std::string> pref_differences(const Prefs &a, const Prefs &b, bool skip_note_five);

}  // namespace sim

#endif
