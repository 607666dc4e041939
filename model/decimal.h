/*
** Decimal text of doubles and doubles of decimal text, our own, so that
** every platform prints and reads the same digits whatever its C library
** does with halfway cases: fixed notation, parsing, a double's 17
** significant digits and the double nearest a power of ten.
*/
#ifndef QUORNE_MODEL_DECIMAL_H
#define QUORNE_MODEL_DECIMAL_H

/* Room for any double in fixed notation at up to 20 decimals, sign and zero. */
#define DECIMAL_BUFSIZE 352

/* Most decimals DecimalFixed writes: room for 17 significant digits of
** the smallest subnormal double, whose first digit stands 324 places down. */
#define DECIMAL_MAX_PLACES 400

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

/* |x| rounded to 17 significant digits, ties to even on the exact value:
** c_dig gets the 17 digits ('0'..'9', no terminator) and *i_exp the power
** of ten of the first, so |x| reads c_dig[0].c_dig[1..16] x 10^*i_exp.
** Zero gives 17 zeros and exponent 0. Returns -1 for inf and nan. */
int DecimalDigits(double x, char *c_dig, int *i_exp);

/* The double nearest 10^i_exp; 0 below 10^-400, inf above 10^400. */
double DecimalPow10(int i_exp);

#endif
