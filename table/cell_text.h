/*
** Texts of the table's cells: row numbers and printed values.
*/
#ifndef QUORNE_TABLE_CELL_TEXT_H
#define QUORNE_TABLE_CELL_TEXT_H

#include "model/decimal.h"

#define NUMBER_BUFSIZE 16 /* any int in decimal, sign and zero */

/* The row number in plain decimal. */
void FormatNumber(int number, char buf[NUMBER_BUFSIZE]);

/* value at places decimals, never "-0.00": a value rounding to zero prints
** without a minus sign. */
void FormatValue(double value, int places, char buf[DECIMAL_BUFSIZE]);

#endif
