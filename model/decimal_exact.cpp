/*
** The exact conversions, in small fixed-size big integers: a double's 17
** significant digits from its whole exact value, and the double nearest a
** decimal of any length. They hold for every double and every text; the
** fast paths (decimal_fast.cpp) hand over to them where they cannot be sure.
*/
#include "model/decimal_exact.h"

#include <stdint.h>
#include <string.h>

#include "model/double_bits.h"

/* Base 10^9, least significant limb first. The largest number held is
** below 2^53 x 5^1074 (the exact value of a small double times 10^1074),
** 767 digits; 2^1024 needs only 309. */
#define DEC_BASE 1000000000u
#define DEC_LIMBS 88
typedef struct {
  uint32_t lim[DEC_LIMBS];
  int len;
} dec_big_t;

/* Base 2^32, least significant limb first. The parser compares numbers of
** at most about 2670 bits (see DecimalScaleExact); 96 limbs hold 3072. */
#define BIN_LIMBS 96
typedef struct {
  uint32_t lim[BIN_LIMBS];
  int len;
} bin_big_t;

static const uint32_t pow5_small[14] = {1u,       5u,        25u,        125u,       625u,
                                        3125u,    15625u,    78125u,     390625u,    1953125u,
                                        9765625u, 48828125u, 244140625u, 1220703125u};

/* 10^k for k from 0 to 22, each exact as a double. */
static double Pow10Exact(int k) { return pow10_double[POW10_REACH + k]; }

/* ---- base 10^9 numbers, for printing ---- */

/* a = a * i_mul; i_mul below 2^32. */
static void DecMulSmall(dec_big_t *a, uint32_t i_mul) {
  uint64_t i_car = 0;
  for (int i = 0; i < a->len; i++) {
    uint64_t i_tmp = (uint64_t)a->lim[i] * i_mul + i_car;
    a->lim[i] = (uint32_t)(i_tmp % DEC_BASE);
    i_car = i_tmp / DEC_BASE;
  }
  /* DEC_LIMBS holds the largest number made: the carry never meets the end. */
  while (i_car != 0 && a->len < DEC_LIMBS) {
    a->lim[a->len++] = (uint32_t)(i_car % DEC_BASE);
    i_car /= DEC_BASE;
  }
}

/* The leading digits of a (a > 0): at least 18 of them, or all there are,
** into c_out (room for 27); *b_sti tells whether any digit after those
** written is nonzero. Returns the count of digits written; *i_tot gets the
** count of all the digits of a. */
static int DecLeadDigits(const dec_big_t *a, char *c_out, bool *b_sti, int *i_tot) {
  int i_cnt = 0;
  uint32_t i_top = a->lim[a->len - 1];
  char c_tmp[10];
  int i_tmp = 0;
  while (i_top != 0) {
    c_tmp[i_tmp++] = (char)('0' + i_top % 10);
    i_top /= 10;
  }
  while (i_tmp > 0) c_out[i_cnt++] = c_tmp[--i_tmp];
  *i_tot = i_cnt + 9 * (a->len - 1);
  int i = a->len - 2;
  for (; i >= 0 && i_cnt < 18; i--) {
    uint32_t i_lim = a->lim[i];
    for (int k = 8; k >= 0; k--) {
      c_out[i_cnt + k] = (char)('0' + i_lim % 10);
      i_lim /= 10;
    }
    i_cnt += 9;
  }
  *b_sti = false;
  for (; i >= 0 && !*b_sti; i--) *b_sti = a->lim[i] != 0;
  return i_cnt;
}

int DecimalDigitsExact(double x, char *c_dig, int *i_exp) {
  uint64_t i_bit = DoubleBits(x);
  int i_bex = (int)((i_bit >> 52) & EXPONENT_ALL);
  uint64_t i_man = i_bit & FRACTION_MASK;
  if (i_bex == EXPONENT_ALL) return -1;
  if (i_bex == 0 && i_man == 0) {
    memset(c_dig, '0', 17);
    *i_exp = 0;
    return 0;
  }
  int i_e2;
  if (i_bex == 0) {
    i_e2 = -1074;
  } else {
    i_man |= HIDDEN_BIT;
    i_e2 = i_bex - 1075;
  }
  while ((i_man & 1) == 0 && i_e2 < 0) { /* fewer factors of five to apply */
    i_man >>= 1;
    i_e2++;
  }

  /* |x| = i_man * 2^i_e2 = big * 10^min(i_e2, 0), big an integer. */
  dec_big_t big;
  big.lim[0] = (uint32_t)(i_man % DEC_BASE);
  big.lim[1] = (uint32_t)(i_man / DEC_BASE); /* i_man < 2^53 < 10^18 */
  big.len = big.lim[1] != 0 ? 2 : 1;
  if (i_e2 > 0) {
    int i_rem = i_e2;
    for (; i_rem >= 31; i_rem -= 31) DecMulSmall(&big, ((uint32_t)1) << 31);
    if (i_rem > 0) DecMulSmall(&big, ((uint32_t)1) << i_rem);
  } else if (i_e2 < 0) {
    int i_rem = -i_e2;
    for (; i_rem >= 13; i_rem -= 13) DecMulSmall(&big, pow5_small[13]);
    if (i_rem > 0) DecMulSmall(&big, pow5_small[i_rem]);
  }

  char c_all[27];
  bool b_sti;
  int i_tot;
  int i_cnt = DecLeadDigits(&big, c_all, &b_sti, &i_tot);
  int i_pow = i_tot - 1 + (i_e2 < 0 ? i_e2 : 0);
  if (i_cnt <= 17) { /* then there is nothing after them */
    memcpy(c_dig, c_all, (size_t)i_cnt);
    memset(c_dig + i_cnt, '0', (size_t)(17 - i_cnt));
  } else {
    memcpy(c_dig, c_all, 17);
    for (int i = 18; i < i_cnt && !b_sti; i++) b_sti = c_all[i] != '0';
    char c_cut = c_all[17];
    bool b_odd = ((c_dig[16] - '0') & 1) != 0;
    if (c_cut > '5' || (c_cut == '5' && (b_sti || b_odd))) {
      int i = 16;
      while (i >= 0 && c_dig[i] == '9') c_dig[i--] = '0';
      if (i >= 0) {
        c_dig[i]++;
      } else { /* 99...9 became 100...0 */
        c_dig[0] = '1';
        i_pow++;
      }
    }
  }
  *i_exp = i_pow;
  return 0;
}

/* ---- base 2^32 numbers, for reading ---- */

static void BinSet(bin_big_t *a, uint32_t i_val) {
  a->lim[0] = i_val;
  a->len = i_val != 0 ? 1 : 0;
}

/* a = a * i_mul + i_add. */
static void BinMulAdd(bin_big_t *a, uint32_t i_mul, uint32_t i_add) {
  uint64_t i_car = i_add;
  for (int i = 0; i < a->len; i++) {
    uint64_t i_tmp = (uint64_t)a->lim[i] * i_mul + i_car;
    a->lim[i] = (uint32_t)i_tmp;
    i_car = i_tmp >> 32;
  }
  /* BIN_LIMBS holds the largest number made: the carry never meets the end. */
  if (i_car != 0 && a->len < BIN_LIMBS) a->lim[a->len++] = (uint32_t)i_car;
}

static void BinMulPow5(bin_big_t *a, int i_exp) {
  for (; i_exp >= 13; i_exp -= 13) BinMulAdd(a, pow5_small[13], 0);
  if (i_exp > 0) BinMulAdd(a, pow5_small[i_exp], 0);
}

/* out = a * i_mul, i_mul a 64-bit number. */
static void BinMul64(const bin_big_t *a, uint64_t i_mul, bin_big_t *out) {
  uint32_t i_half[2] = {(uint32_t)i_mul, (uint32_t)(i_mul >> 32)};
  int i_len = a->len + 2 < BIN_LIMBS ? a->len + 2 : BIN_LIMBS;
  for (int i = 0; i < i_len; i++) out->lim[i] = 0;
  for (int h = 0; h < 2; h++) {
    uint64_t i_car = 0;
    /* i_len is two limbs more than a: the bounds on it never cut a row short. */
    for (int i = 0; i < a->len && i + h < i_len; i++) {
      uint64_t i_tmp = (uint64_t)a->lim[i] * i_half[h] + out->lim[i + h] + i_car;
      out->lim[i + h] = (uint32_t)i_tmp;
      i_car = i_tmp >> 32;
    }
    for (int i = a->len + h; i_car != 0 && i < i_len; i++) {
      uint64_t i_tmp = (uint64_t)out->lim[i] + i_car;
      out->lim[i] = (uint32_t)i_tmp;
      i_car = i_tmp >> 32;
    }
  }
  /* Never reaches 0: a product of two numbers that are not zero is not zero. */
  while (i_len > 0 && out->lim[i_len - 1] == 0) i_len--;
  out->len = i_len;
}

static int BinBits(const bin_big_t *a) {
  if (a->len == 0) return 0;                              /* never: no zero is measured */
  return a->len * 32 - __builtin_clz(a->lim[a->len - 1]); /* top limb nonzero */
}

/* Sign of (a << i_shf) - b, where both have the same bit length. */
static int BinCompareShifted(const bin_big_t *a, int i_shf, const bin_big_t *b) {
  int i_lsh = i_shf / 32, i_bsh = i_shf % 32;
  for (int i = b->len - 1; i >= 0; i--) {
    /* limb i of a << i_shf */
    int k = i - i_lsh;
    uint32_t i_hig = (k >= 0 && k < a->len) ? a->lim[k] : 0;
    /* k - 1 < a->len always holds: the numbers compared have the same length. */
    uint32_t i_low = (k - 1 >= 0 && k - 1 < a->len) ? a->lim[k - 1] : 0;
    uint32_t i_lim = i_bsh == 0 ? i_hig : (i_hig << i_bsh) | (i_low >> (32 - i_bsh));
    // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult): len stays in 0..BIN_LIMBS
    if (i_lim != b->lim[i]) return i_lim < b->lim[i] ? -1 : 1;
  }
  return 0;
}

/* Sign of a x 2^i_ea - b x 2^i_eb. */
static int BinCompareScaled(const bin_big_t *a, int i_ea, const bin_big_t *b, int i_eb) {
  int i_la = BinBits(a) + i_ea, i_lb = BinBits(b) + i_eb;
  if (i_la != i_lb) return i_la < i_lb ? -1 : 1;
  if (i_ea >= i_eb) return BinCompareShifted(a, i_ea - i_eb, b);
  return -BinCompareShifted(b, i_eb - i_ea, a);
}

/* ---- reading ---- */

/* d_x x 10^i_exp in double arithmetic, a first guess only: steps of 10^22
** keep its error to a few units in the last place, which DecimalScaleExact
** then removes exactly, so x87 or SSE arithmetic gives the same result. */
static double ScaleRough(double d_x, int i_exp) {
  for (; i_exp > 22; i_exp -= 22) d_x *= Pow10Exact(22);
  for (; i_exp < -22; i_exp += 22) d_x /= Pow10Exact(22);
  return i_exp >= 0 ? d_x * Pow10Exact(i_exp) : d_x / Pow10Exact(-i_exp);
}

/* The double nearest D x 10^i_k, D the i_nd digits c_dig (first one
** nonzero), ties to even. A first guess from double arithmetic is moved
** one double at a time until the exact value lies between the halfway
** points on either side, compared exactly in big integers:
**   D x 10^k  against  M x 2^E   is   D x 5^k x 2^k  against  M x 2^E
** with the factor 5^|k| moved to whichever side keeps both integers. */
double DecimalScaleExact(const char *c_dig, int i_nd, long i_k) {
  long i_lea = i_nd + i_k; /* 10^(i_lea-1) <= value < 10^i_lea */
  if (i_lea > 310) return BitsDouble(INF_BITS);
  if (i_lea < -323) return 0.0; /* below 10^-324, under half the least double */
  int i_kk = (int)i_k;          /* now -1125 < i_kk <= 310 */

  uint64_t i_hea = 0;
  int i_nh = i_nd < 19 ? i_nd : 19;
  for (int i = 0; i < i_nh; i++) i_hea = i_hea * 10 + (uint64_t)(c_dig[i] - '0');
  double d_z = ScaleRough((double)i_hea, i_kk + (i_nd - i_nh));
  uint64_t i_bit = d_z <= BitsDouble(DBL_MAX_BITS) ? DoubleBits(d_z) : DBL_MAX_BITS;

  /* value = dig x 5^max(k,0) x 2^max(k,0); a halfway point M x 2^E is
  ** compared as M x p5 x 2^(E - min(k,0)). */
  bin_big_t dig, p5, hal;
  BinSet(&dig, 0);
  int i = 0;
  int i_fir = i_nd % 9 != 0 ? i_nd % 9 : 9;
  for (int i_chu = i_fir; i < i_nd; i_chu = 9) {
    uint32_t i_val = 0;
    for (int j = 0; j < i_chu; j++) i_val = i_val * 10 + (uint32_t)(c_dig[i++] - '0');
    if (dig.len == 0)
      BinSet(&dig, i_val);
    else
      BinMulAdd(&dig, (uint32_t)pow10_u64[i_chu], i_val);
  }
  BinSet(&p5, 1);
  if (i_kk > 0) BinMulPow5(&dig, i_kk);
  if (i_kk < 0) BinMulPow5(&p5, -i_kk);
  int i_edi = i_kk > 0 ? i_kk : 0;
  int i_eha = i_kk < 0 ? -i_kk : 0;

  for (;;) {
    int i_bex = (int)(i_bit >> 52);
    uint64_t i_fra = i_bit & FRACTION_MASK;
    uint64_t i_man = i_bex == 0 ? i_fra : (i_fra | HIDDEN_BIT);
    int i_e2 = i_bex == 0 ? -1074 : i_bex - 1075;

    BinMul64(&p5, 2 * i_man + 1, &hal); /* halfway to the next double up */
    int i_cmp = BinCompareScaled(&dig, i_edi, &hal, i_e2 - 1 + i_eha);
    if (i_cmp > 0) {
      i_bit++; /* past DBL_MAX this is inf: the value overflows */
      if (i_bit == INF_BITS) return BitsDouble(INF_BITS);
      continue;
    }
    if (i_cmp == 0) return BitsDouble((i_man & 1) ? i_bit + 1 : i_bit);
    if (i_bit == 0) return 0.0;

    /* halfway to the next double down; below a power of two it is nearer */
    if (i_fra == 0 && i_bex > 1) {
      BinMul64(&p5, 4 * i_man - 1, &hal);
      i_cmp = BinCompareScaled(&dig, i_edi, &hal, i_e2 - 2 + i_eha);
    } else {
      BinMul64(&p5, 2 * i_man - 1, &hal);
      i_cmp = BinCompareScaled(&dig, i_edi, &hal, i_e2 - 1 + i_eha);
    }
    if (i_cmp > 0) return BitsDouble(i_bit);
    if (i_cmp == 0) return BitsDouble((i_bit & 1) ? i_bit - 1 : i_bit);
    i_bit--;
  }
}
