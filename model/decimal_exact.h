/*
** The exact conversions under DecimalDigits and DecimalParse, on big
** integers: right for every double and every decimal, and the reference
** the fast paths (decimal_fast.h) are held to.
*/
#ifndef QUORNE_MODEL_DECIMAL_EXACT_H
#define QUORNE_MODEL_DECIMAL_EXACT_H

/* As DecimalDigits (decimal.h), from the double's whole exact value. */
int DecimalDigitsExact(double x, char *c_dig, int *i_exp);

/* The double nearest D x 10^i_k, ties to even, D the i_nd digits c_dig
** ('0'..'9', the first nonzero, at most 801 of them); 0 below half the
** least double, inf from half a unit above DBL_MAX. */
double DecimalScaleExact(const char *c_dig, int i_nd, long i_k);

#endif
