/*
** Cell texts. Values go through our own fixed-point conversion, so that
** every platform prints the same digits.
*/
#include "table/cell_text.h"

#include <stdio.h>
#include <string.h>

void FormatNumber(int number, char buf[NUMBER_BUFSIZE]) {
  snprintf(buf, NUMBER_BUFSIZE, "%d", number);
}

/* True when the text is a zero written out: only 0s and a point. */
static bool IsZeroText(const char *text) {
  if (*text != '0') return false;
  for (; *text; text++)
    if (*text != '0' && *text != '.') return false;
  return true;
}

void FormatValue(double value, int places, char buf[DECIMAL_BUFSIZE]) {
  /* Never taken: the buffer holds any double at 20 decimals, a cell has 9. */
  if (DecimalFixed(value, places, buf, DECIMAL_BUFSIZE) < 0) {
    buf[0] = '\0';
    return;
  }
  if (buf[0] == '-' && IsZeroText(buf + 1)) memmove(buf, buf + 1, strlen(buf));
}
