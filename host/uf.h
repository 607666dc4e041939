/*
** Start and end of the API, messages, fail messages and memory: the
** non-interactive operations of libufun that every part of Quorne needs.
*/
#ifndef QUORNE_HOST_UF_H
#define QUORNE_HOST_UF_H

#include "host/uf_defs.h"

#ifdef __cplusplus
extern "C" {
#endif

int UF_initialize(void);
int UF_terminate(void);
tag_t UF_PART_ask_display_part(void); /* 0 when no part is displayed */

/* Text of a status code; message holds UF_UI_MAX_STRING_BUFSIZE bytes. */
int UF_get_fail_message(int fail_code, char message[UF_UI_MAX_STRING_BUFSIZE]);
int UF_print_syslog(const char *text, logical time_stamp);

void UF_free(void *data); /* releases an array the host handed out */

#ifdef __cplusplus
}
#endif

#endif
