/*
** The pieces under DecimalFixed and RoundVal that callers and tests may
** want on their own: a double's 17 significant digits and the double
** nearest a power of ten.
*/
#ifndef QUORNE_MODEL_DECIMAL_H
#define QUORNE_MODEL_DECIMAL_H

/* Most decimals DecimalFixed writes: room for 17 significant digits of
** the smallest subnormal double, whose first digit stands 324 places down. */
#define DECIMAL_MAX_PLACES 400

/* |x| rounded to 17 significant digits, ties to even on the exact value:
** c_dig gets the 17 digits ('0'..'9', no terminator) and *i_exp the power
** of ten of the first, so |x| reads c_dig[0].c_dig[1..16] x 10^*i_exp.
** Zero gives 17 zeros and exponent 0. Returns -1 for inf and nan. */
int DecimalDigits(double x, char *c_dig, int *i_exp);

/* The double nearest 10^i_exp; 0 below 10^-400, inf above 10^400. */
double DecimalPow10(int i_exp);

#endif
