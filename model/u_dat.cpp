/*
** Initial state of the table record. Every run starts from these values,
** whatever the run before it used.
*/
#include "model/u_dat.h"

static const int init_est[EST_SLOTS] = {1, -1, 2, 1, -1, 14, -1, 7};
static const double init_val[VAL_SLOTS] = {-1.0, 0.0, -1.0, -1.0, 3.0,  1.0,  0.7,
                                           -1.0, 6.0, 10.0, 15.0, 20.0, 20.0, 2.0};

/* Leaves tag, dir and hed alone: the steps set them before reading them. */
void InitTableRecord(u_dat_t *u_dat) {
  u_dat->err = false;
  for (int k = 0; k < 3; k++) {
    u_dat->vie[k] = 0.0;
    u_dat->tab[k] = 0.0;
  }
  for (int k = 0; k < EST_SLOTS; k++) u_dat->est[k] = init_est[k];
  for (int k = 0; k < VAL_SLOTS; k++) u_dat->val[k] = init_val[k];
}
