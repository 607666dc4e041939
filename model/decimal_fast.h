/*
** Fast paths of the decimal conversion, in 64-bit integers built from
** 32 x 32 -> 64 products (the 32-bit build has no wider integer type): a
** double's 17 significant digits, the cut at some places, and the double
** nearest a decimal. Each is exact when it answers true; where it cannot
** be sure it answers false, and the caller takes the big-integer route
** (decimal_exact.h), which gives the same results everywhere.
*/
#ifndef QUORNE_MODEL_DECIMAL_FAST_H
#define QUORNE_MODEL_DECIMAL_FAST_H

#include <stdint.h>

/* |x| rounded to 17 significant digits, ties to even on the exact value:
** *a_dig from 10^16 to 10^17 - 1 and *a_exp the power of ten of its first
** digit, so |x| reads a_dig x 10^(a_exp - 16). False for zero,
** subnormals, inf, nan, and |x| below 2^-120 or from 2^52 up. */
bool DecimalDigitsFast(double x, uint64_t *a_dig, int *a_exp);

/* The double nearest i_dig x 10^i_k, ties to even, whatever the rounding
** mode. False when i_k lies outside -17..19, for a product from 2^64 up,
** and for a quotient from 2^53 up, or less than three units below it,
** where the first guess can reach 2^53. */
bool DecimalScaleFast(uint64_t i_dig, int i_k, double *a_out);

/* What DecimalParse reads from DecimalFixed's text of x at places
** decimals, without the text: x to 17 digits, cut at places with halfway
** away from zero, and the double nearest that, sign kept (a negative x
** that cuts to zero gives a negative zero). False where the two calls
** above cannot give it, and for places outside 0..17. */
bool DecimalRoundFast(double x, int places, double *a_out);

#endif
