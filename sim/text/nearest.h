// The names nearest a misspelt one, for an error or a hint that says what
// was perhaps meant: a misspelt field of the scenario, an object name typed
// at the terminal.
#ifndef QUORNE_SIM_TEXT_NEAREST_H
#define QUORNE_SIM_TEXT_NEAREST_H

#include <string>
#include <string_view>
#include <vector>

namespace sim {

// Up to max of the candidates nearest typed (fewest letters added, dropped,
// changed or swapped, case aside), nearest first and in the candidates'
// order among equals; none farther than a third of the longer name's
// length, at least 2, so that a name unlike any gets no suggestions.
std::vector<std::string> nearest_names(std::string_view typed,
                                       const std::vector<std::string_view> &candidates,
                                       size_t max = 3);

// The names joined by ", ".
std::string joined_names(const std::vector<std::string> &names);

}  // namespace sim

#endif
