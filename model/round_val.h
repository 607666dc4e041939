/*
** Decimal rounding of doubles by way of decimal text, and the decimal
** text conversions it rests on. Our own, so that every platform rounds and
** prints the same digits whatever its C library does with halfway cases.
*/
#ifndef QUORNE_MODEL_ROUND_VAL_H
#define QUORNE_MODEL_ROUND_VAL_H

/* Room for any double in fixed notation at up to 20 decimals, sign and zero. */
#define DECIMAL_BUFSIZE 352

/* x rounded to places decimals (places <= guard), nudged away from zero. */
double RoundVal(double x, int guard, int places);

/* Fixed notation of x at places decimals (0..20): x rounded to 17
** significant digits, then cut with halfway away from zero. A negative x
** keeps its sign even when every digit is 0. Non-finite x gives "inf",
** "-inf" or "nan". Returns the text's length, or -1 when size is too small
** (buf then holds an empty text). */
int DecimalFixed(double x, int places, char *buf, int size);

/* The double nearest the decimal text (optional sign, digits, optional
** point and digits); a minus sign with only zeros gives negative zero.
** "inf", "-inf" and "nan" read back as themselves. */
double DecimalParse(const char *text);

#endif
