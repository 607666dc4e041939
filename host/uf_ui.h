/*
** Interactive operations: dialogs, message boxes, status line, listing
** window and selection. The host serves all of these from libugopenint;
** everything in the other headers comes from libufun.
*/
#ifndef QUORNE_HOST_UF_UI_H
#define QUORNE_HOST_UF_UI_H

#include "host/uf_defs.h"

#ifdef __cplusplus
extern "C" {
#endif

int uc1601(const char *message, int mode); /* message box; mode 1 waits for OK */
int UF_UI_set_status(const char *text);
int UF_UI_open_listing_window(void); /* 0 when the window is open */
int UF_UI_write_listing_window(const char *text);

/* Point dialog: point is the default offered and the point picked. */
int uc1616(const char *cue, int mode[2], int display, double point[3]);

/* Menu of count items edited in place; types[k] 0 integer, 1 real. */
int uc1608(const char *title, char labels[][UF_UI_MENU_LABEL_SIZE], int count, int ints[],
           double reals[], int types[]);

int UF_UI_select_with_single_dialog(const char *message, const char *title, int scope,
                                    UF_UI_sel_init_fn_t init_proc, void *user_data, int *response,
                                    tag_p_t object, double cursor[3], tag_p_t view);
int UF_UI_select_with_class_dialog(const char *message, const char *title, int scope,
                                   UF_UI_sel_init_fn_t init_proc, void *user_data, int *response,
                                   int *count, tag_p_t *objects);
int UF_UI_set_sel_mask(UF_UI_selection_p_t select, int action, int num,
                       UF_UI_mask_p_t mask_triples);
int UF_UI_set_sel_procs(UF_UI_selection_p_t select, UF_UI_sel_filter_fn_t filter_proc,
                        UF_UI_sel_cb_fn_t sel_cb, void *user_data);
int UF_UI_set_cursor_view(int cursor_view);

#ifdef __cplusplus
}
#endif

#endif
