/*
** What the decimal conversions share: the fields of an IEEE double (the
** sign, the biased exponent and the 52 fraction bits, read and written
** through the bits themselves) and the one table of powers of ten.
*/
#ifndef QUORNE_MODEL_DOUBLE_BITS_H
#define QUORNE_MODEL_DOUBLE_BITS_H

#include <stdint.h>
#include <string.h>

#define FRACTION_MASK ((((uint64_t)1) << 52) - 1)
#define HIDDEN_BIT (((uint64_t)1) << 52)
#define EXPONENT_ALL 0x7FF
#define INF_BITS (((uint64_t)EXPONENT_ALL) << 52)
#define NAN_BITS (INF_BITS | (((uint64_t)1) << 51))
#define SIGN_BIT (((uint64_t)1) << 63)
#define DBL_MAX_BITS (INF_BITS - 1)

/* The doubles nearest 10^-22 .. 10^22 (exact from 10^0 up): 10^k stands
** at pow10_double[POW10_REACH + k]. Defined in decimal.cpp. */
#define POW10_REACH 22
extern const double pow10_double[2 * POW10_REACH + 1];

/* 10^0 .. 10^19, every power of ten a 64-bit word holds. */
extern const uint64_t pow10_u64[20];

static inline uint64_t DoubleBits(double d_x) {
  uint64_t i_bit;
  memcpy(&i_bit, &d_x, sizeof i_bit);
  return i_bit;
}

static inline double BitsDouble(uint64_t i_bit) {
  double d_x;
  memcpy(&d_x, &i_bit, sizeof d_x);
  return d_x;
}

#endif
