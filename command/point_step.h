/*
** The point step: one point dialog for the coordinate origin or the
** table's upper-left corner.
*/
#ifndef QUORNE_COMMAND_POINT_STEP_H
#define QUORNE_COMMAND_POINT_STEP_H

/* point is the default offered and receives the pick; returns the answer. */
int PointStep(double point[3], const char *cue);

#endif
