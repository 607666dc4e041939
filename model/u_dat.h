/*
** The table record: the whole state of one run of the command. It lives
** in ufusr's own scope and every step works on it through its address.
*/
#ifndef QUORNE_MODEL_U_DAT_H
#define QUORNE_MODEL_U_DAT_H

#include "host/uf_defs.h"

typedef struct u_dat_s {
  tag_t tag;      /* chosen drawing member view; 0 means the WCS */
  double vie[3];  /* coordinate origin picked by the user, absolute */
  double tab[3];  /* table cursor: upper-left corner of the next row, absolute */
  double dir[3];  /* Z axis of the view or WCS, rounded at est[5] places */
  double val[14]; /* real slots, aligned with the settings items */
  bool hed;       /* header pending for the next batch */
  bool err;       /* a host query failed inside the element filter */
  int est[8];     /* integer slots, aligned with the settings items */
} u_dat_t;

/* Sets err, vie, tab and every slot to the values a fresh run starts from. */
void InitTableRecord(u_dat_t *u_dat);

#endif
