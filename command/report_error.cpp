/*
** The error report: three lines, written in five pieces to the system log
** and, when it opens, to the listing window. Reporting never changes the
** caller's flow; the writing calls' own results are not looked at.
*/
#include "command/check_call.h"

#include <stdio.h>

#include "host/uf.h"
#include "host/uf_ui.h"

/* Writes the five pieces to one of the two outputs. */
static void WritePieces(bool to_listing, const char *const pieces[5]) {
  for (int k = 0; k < 5; k++) {
    if (to_listing)
      UF_UI_write_listing_window(pieces[k]);
    else
      UF_print_syslog(pieces[k], 0);
  }
}

/* Returns status; a head too long for its buffer is cut, never overrun. */
int ReportError(const char *file, int line, const char *text, int status) {
  if (status == 0) return 0;

  char c_hed[REPORT_HEAD_BUFSIZE];
  snprintf(c_hed, sizeof c_hed, "*** ERROR code %d at line %d in %s:\n+++ ", status, line, file);

  /* The host may leave the message untouched or unterminated: make it a text. */
  char c_msg[UF_UI_MAX_STRING_BUFSIZE];
  c_msg[0] = '\0';
  UF_get_fail_message(status, c_msg);
  c_msg[UF_UI_MAX_STRING_BUFSIZE - 1] = '\0';

  const char *const pieces[5] = {c_hed, c_msg, "\n", text, ";\n"};
  WritePieces(false, pieces);
  if (UF_UI_open_listing_window() == 0) WritePieces(true, pieces);
  return status;
}
