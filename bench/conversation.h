// One batch's host conversation, recorded and replayed. While recording,
// every host call the library makes during the batch is kept with its
// inputs, and so is every callback the host makes into the library (the
// selection dialog's init, filter and selection callbacks) with the calls
// made inside it and its answer. Replaying makes the same calls with the
// same inputs, in the same order, on an identically prepared world, and
// answers the host's callbacks as the library did: the host does all its
// work, the library none.
//
// The calls are caught by the linker (-Wl,--wrap for each operation, in
// bench/CMakeLists.txt) for the quorne_overhead program only; when nothing
// is being recorded each wrapper goes straight on to the host.
#ifndef QUORNE_BENCH_CONVERSATION_H
#define QUORNE_BENCH_CONVERSATION_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/uf_defs.h"

namespace bench {

// A host operation, or a callback's start or end.
enum class Op : uint8_t {
  SetCursorView,
  SelectWithClassDialog,
  SetSelMask,
  SetSelProcs,
  AskTypeAndSubtype,
  AskArcData,
  AskFaceData,
  AskMatrixValues,
  MapPoint,
  MtxZVec,
  MtxVecMultiplyT,
  MapModelToDrawing,
  SetHighlight,
  CreateLine,
  SetColor,
  AskPreferences,
  CreateNote,
  SetObjectPreferences,
  SetOrigin,
  SetMark,
  Free,
  MessageBox,
  EnterInit,     // the host calls the init callback
  EnterFilter,   // the filter callback, for tag
  EnterSel,      // the selection callback
  LeaveCallback  // result: what the callback answered
};

// One step. Inputs that are numbers or texts live in the conversation's
// pool; equal inputs share one entry there.
struct Step {
  Op op;
  int32_t arg = 0;     // an int input (a coordinate system, a colour, ...)
  int32_t arg2 = 0;    // a second one
  tag_t tag = 0;       // the object asked about or changed
  uint32_t data = 0;   // offset of the inputs in the pool
  int32_t result = 0;  // the status the host answered
};

struct Conversation {
  std::vector<Step> steps;
  std::vector<unsigned char> pool;  // inputs, each entry 8-byte aligned
};

// Records every host call and callback from now until stop_recording()
// into *into (emptied first).
void start_recording(Conversation *into);
void stop_recording();

// Makes the recorded calls again, answering the callbacks as recorded.
// Empty when every call and callback came as recorded and answered the
// recorded status; else what differed first.
std::string replay(const Conversation &c);

}  // namespace bench

#endif
