// Room kept back for when memory runs out. Some destructors take memory
// to give theirs back (nlohmann's json lists the children it frees), and
// one refused it would end the process, since a destructor may not throw.
// So the first allocation refused, wherever it comes, is given the room
// kept back, and memory_ran_short() says so from then on: the JSON writer
// stops at its next element, where a failure may be thrown, with room
// left for what unwinds. An allocation refused once the room is gone is
// memory run out, thrown as usual.
#ifndef QUORNE_SIM_RUNNER_MEMORY_RESERVE_H
#define QUORNE_SIM_RUNNER_MEMORY_RESERVE_H

namespace sim {

// Takes the room (again, when it was given) and has new give it when
// memory is refused: at the start, and before each run's outputs.
void keep_memory_reserve();

// Whether the room was given since it was last taken, or could not be
// taken.
bool memory_ran_short();

}  // namespace sim

#endif
