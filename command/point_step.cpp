/*
** The point step. The dialog's answer is the step's result: the machine
** reads 1 as Back, 2 as Cancel and anything else as a point picked.
*/
#include "command/point_step.h"

#include "host/uf_ui.h"

/* Returns the host's answer unchanged; nothing else is read back. */
int PointStep(double point[3], const char *cue) {
  int mode[2] = {0, 0};
  return uc1616(cue, mode, 0, point);
}
