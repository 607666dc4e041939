/*
** Decimal rounding of doubles by way of decimal text (model/decimal.h),
** so that every platform rounds the same digits whatever its C library
** does with halfway cases.
*/
#ifndef QUORNE_MODEL_ROUND_VAL_H
#define QUORNE_MODEL_ROUND_VAL_H

/* x rounded to places decimals (places <= guard), nudged away from zero. */
double RoundVal(double x, int guard, int places);

#endif
