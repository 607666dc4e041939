/*
** Undo marks. A visible mark is what the user's Undo button steps back to.
*/
#ifndef QUORNE_HOST_UF_UNDO_H
#define QUORNE_HOST_UF_UNDO_H

#include "host/uf_defs.h"

#ifdef __cplusplus
extern "C" {
#endif

int UF_UNDO_set_mark(UF_UNDO_mark_visibility_t visibility, const char *name,
                     UF_UNDO_mark_id_t *mark_id);
/* Restores the latest visible mark and answers its id. */
int UF_UNDO_undo_to_last_mark(UF_UNDO_mark_visibility_t visibility, UF_UNDO_mark_id_t *mark_id);
int UF_UNDO_delete_mark(UF_UNDO_mark_id_t mark_id, const char *name);

#ifdef __cplusplus
}
#endif

#endif
