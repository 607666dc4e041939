// Status codes the simulated host answers for its own errors. Each one has
// a built-in fail message (UF_get_fail_message); a scenario may add texts
// for other codes, such as those it injects as faults.
#ifndef QUORNE_SIM_STATUS_H
#define QUORNE_SIM_STATUS_H

#include "sim/sim_api.h"

namespace sim {

enum Status : int {
  kOk = 0,
  kNotInitialized = 1501,      // called before UF_initialize or after UF_terminate
  kBadTag = 1502,              // tag of no object, or of an object undone away
  kWrongType = 1503,           // the object is not of the type the operation needs
  kBadArgument = 1504,         // null pointer, unknown coordinate system, bad count...
  kNoMark = 1505,              // no undo mark to go back to, or unknown mark id
  kUnknownView = 1506,         // no view of that name
  kListingUnavailable = 1507,  // the listing window cannot be opened
  kListingNotOpen = 1508,      // writing to a listing window that is not open
  kDialogInCallback = 1509,    // a dialog opened from inside a selection callback
  kBadSelection = 1510,        // selection handle of no open dialog
  kNoName = 1511,              // the object has no name
  kUnknownCode = 1512,         // UF_get_fail_message: no text for the code
  kBadFree = 1513,             // UF_free of memory the host did not hand out
  kInternal = 1599,            // the host itself failed (an exception inside it)
};

// The host's own message for one of the codes above; nullptr for others.
SIM_API const char *builtin_fail_message(int status);

}  // namespace sim

#endif
