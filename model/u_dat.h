/*
** The table record: the whole state of one run of the command. It lives
** in ufusr's own scope and every step works on it through its address.
*/
#ifndef QUORNE_MODEL_U_DAT_H
#define QUORNE_MODEL_U_DAT_H

#include "host/uf_defs.h"

/* The integer slots by the design's index; 1, 4 and 6 are unused. */
enum {
  EST_NUMBER = 0,      /* the next row's number; 0 once the numbers run out */
  EST_PLACES = 2,      /* decimals of every printed and compared value */
  EST_TEXT_COLOUR = 3, /* the notes' colour */
  EST_GUARD = 5,       /* RoundVal's guard places */
  EST_RULE_COLOUR = 7, /* the lines' colour */
  EST_SLOTS = 8
};

/* The real slots by the design's index; 0 and 7 are unused. */
enum {
  VAL_DIAMETER_LIMIT = 1, /* 0 takes every diameter, else only this one, rounded */
  VAL_SCALE = 2,          /* the view's scale; 1 in the WCS */
  VAL_TABLE_TOP = 3,      /* WCS height of the table's top, where the column rules end */
  VAL_TEXT_SIZE = 4,
  VAL_SPACING = 5,
  VAL_ASPECT = 6,
  VAL_ROW_HEIGHT = 8,
  VAL_NUMBER_WIDTH = 9, /* the four column widths, left to right */
  VAL_DIAMETER_WIDTH = 10,
  VAL_X_WIDTH = 11,
  VAL_Y_WIDTH = 12,
  VAL_MARGIN = 13, /* between a value's end and its column's right rule */
  VAL_SLOTS = 14
};

/* The steps' results. The view, point and settings steps answer as the
** host's menu dialogs do, the element step as its selection dialog does. */
#define STEP_AGAIN 0                 /* view unreadable or a setting refused: ask again */
#define STEP_BACK UF_UI_BACK         /* 1 */
#define STEP_CANCEL UF_UI_CANCEL     /* 2; the view step's failed call too */
#define STEP_DONE UF_UI_OK           /* 3: the view step succeeded */
#define ELEMENT_BACK UF_UI_SEL_BACK  /* 4 */
#define ELEMENT_END UF_UI_SEL_CANCEL /* 3: cancelled, nothing picked, or a failure */

typedef struct u_dat_s {
  tag_t tag;      /* chosen drawing member view; 0 means the WCS */
  double vie[3];  /* coordinate origin picked by the user, absolute */
  double tab[3];  /* table cursor: upper-left corner of the next row, absolute */
  double dir[3];  /* Z axis of the view or WCS, rounded at est[EST_GUARD] places */
  double val[14]; /* real slots, aligned with the settings items (VAL_...) */
  bool hed;       /* header pending for the next batch */
  bool err;       /* a host query failed inside the element filter */
  int est[8];     /* integer slots, aligned with the settings items (EST_...) */
} u_dat_t;

/* Sets err, vie, tab and every slot to the values a fresh run starts from. */
void InitTableRecord(u_dat_t *u_dat);

#endif
