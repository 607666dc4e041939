/*
** Fast paths of the decimal conversion for the magnitudes a drawing holds,
** in fixed-width integers: 64-bit words, 128-bit values as two of them,
** and products from 32 x 32 -> 64 multiplies, so that the 32-bit build
** computes exactly what the 64-bit one does. A path that cannot be sure
** answers false, and the big-integer code (decimal_exact.cpp) takes over.
*/
#include "model/decimal_fast.h"

#include "model/double_bits.h"

/* Powers of five that fit in 64 bits; 5^27 is the last (powers of ten:
** pow10_u64, double_bits.h). */
static const uint64_t pow5_u64[28] = {1ull,
                                      5ull,
                                      25ull,
                                      125ull,
                                      625ull,
                                      3125ull,
                                      15625ull,
                                      78125ull,
                                      390625ull,
                                      1953125ull,
                                      9765625ull,
                                      48828125ull,
                                      244140625ull,
                                      1220703125ull,
                                      6103515625ull,
                                      30517578125ull,
                                      152587890625ull,
                                      762939453125ull,
                                      3814697265625ull,
                                      19073486328125ull,
                                      95367431640625ull,
                                      476837158203125ull,
                                      2384185791015625ull,
                                      11920928955078125ull,
                                      59604644775390625ull,
                                      298023223876953125ull,
                                      1490116119384765625ull,
                                      7450580596923828125ull};

/* n / 10^c for n below 2^60, c from 1 to 17, without a division: floor of
** n x mul / 2^(64 + sht), mul = ceil(2^(60 + l) / 10^c), sht = l - 4, l the
** bit length of 10^c - 1. Exact since mul x 10^c exceeds 2^(60 + l) by
** less than 2^l (Granlund and Montgomery's condition for 60-bit n). */
static const struct {
  uint64_t mul; /* the reciprocal, scaled */
  int sht;      /* the shift after the upper word */
} div_pow10[18] = {
    {0ull, 0},
    {1844674407370955162ull, 0},
    {1475739525896764130ull, 3},
    {1180591620717411304ull, 6},
    {1888946593147858086ull, 10},
    {1511157274518286469ull, 13},
    {1208925819614629175ull, 16},
    {1934281311383406680ull, 20},
    {1547425049106725344ull, 23},
    {1237940039285380275ull, 26},
    {1980704062856608440ull, 30},
    {1584563250285286752ull, 33},
    {1267650600228229402ull, 36},
    {2028240960365167043ull, 40},
    {1622592768292133634ull, 43},
    {1298074214633706908ull, 46},
    {2076918743413931052ull, 50},
    {1661534994731144842ull, 53},
};

/* The least double not below 10^k, for k from -36 to 16 (exactly 10^k
** from k = 0 up): |x| reaches 10^k just when it is at least this. */
#define POW10_CEIL_LOW (-36)
static const double pow10_ceil[53] = {
    0x1.54484932d2e73p-120, /* 10^-36 */
    0x1.a95a5b7f87a0fp-117, /* 10^-35 */
    0x1.09d8792fb4c4ap-113, /* 10^-34 */
    0x1.4c4e977ba1f5cp-110, /* 10^-33 */
    0x1.9f623d5a8a733p-107, /* 10^-32 */
    0x1.039d665896880p-103, /* 10^-31 */
    0x1.4484bfeebc2a0p-100, /* 10^-30 */
    0x1.95a5efea6b348p-97,  /* 10^-29 */
    0x1.fb0f6be50601ap-94,  /* 10^-28 */
    0x1.3ce9a36f23c10p-90,  /* 10^-27 */
    0x1.8c240c4aecb14p-87,  /* 10^-26 */
    0x1.ef2d0f5da7dd9p-84,  /* 10^-25 */
    0x1.357c299a88ea8p-80,  /* 10^-24 */
    0x1.82db34012b252p-77,  /* 10^-23 */
    0x1.e392010175ee6p-74,  /* 10^-22 */
    0x1.2e3b40a0e9b50p-70,  /* 10^-21 */
    0x1.79ca10c924224p-67,  /* 10^-20 */
    0x1.d83c94fb6d2adp-64,  /* 10^-19 */
    0x1.2725dd1d243acp-60,  /* 10^-18 */
    0x1.70ef54646d497p-57,  /* 10^-17 */
    0x1.cd2b297d889bdp-54,  /* 10^-16 */
    0x1.203af9ee75616p-50,  /* 10^-15 */
    0x1.6849b86a12b9cp-47,  /* 10^-14 */
    0x1.c25c268497682p-44,  /* 10^-13 */
    0x1.19799812dea12p-40,  /* 10^-12 */
    0x1.5fd7fe1796496p-37,  /* 10^-11 */
    0x1.b7cdfd9d7bdbbp-34,  /* 10^-10 */
    0x1.12e0be826d695p-30,  /* 10^-9 */
    0x1.5798ee2308c3ap-27,  /* 10^-8 */
    0x1.ad7f29abcaf49p-24,  /* 10^-7 */
    0x1.0c6f7a0b5ed8ep-20,  /* 10^-6 */
    0x1.4f8b588e368f1p-17,  /* 10^-5 */
    0x1.a36e2eb1c432dp-14,  /* 10^-4 */
    0x1.0624dd2f1a9fcp-10,  /* 10^-3 */
    0x1.47ae147ae147bp-7,   /* 10^-2 */
    0x1.999999999999ap-4,   /* 10^-1 */
    0x1.0000000000000p+0,   /* 10^0 */
    0x1.4000000000000p+3,   /* 10^1 */
    0x1.9000000000000p+6,   /* 10^2 */
    0x1.f400000000000p+9,   /* 10^3 */
    0x1.3880000000000p+13,  /* 10^4 */
    0x1.86a0000000000p+16,  /* 10^5 */
    0x1.e848000000000p+19,  /* 10^6 */
    0x1.312d000000000p+23,  /* 10^7 */
    0x1.7d78400000000p+26,  /* 10^8 */
    0x1.dcd6500000000p+29,  /* 10^9 */
    0x1.2a05f20000000p+33,  /* 10^10 */
    0x1.74876e8000000p+36,  /* 10^11 */
    0x1.d1a94a2000000p+39,  /* 10^12 */
    0x1.2309ce5400000p+43,  /* 10^13 */
    0x1.6bcc41e900000p+46,  /* 10^14 */
    0x1.c6bf526340000p+49,  /* 10^15 */
    0x1.1c37937e08000p+53,  /* 10^16 */
};

#define TEN_TO_16 10000000000000000ull
#define TEN_TO_17 100000000000000000ull

/* Highest power of two the fast paths take (|x| below 2^52: the scaled
** value then keeps a fraction), and the lowest (5^s, s up to 53, fits in
** two words). */
#define DIGITS_TOP_LOG2 51
#define DIGITS_LOW_LOG2 (-120)

/* What lies below the kept digits, against half a unit of the last one. */
#define REST_ZERO 0
#define REST_BELOW_HALF 1
#define REST_HALF 2
#define REST_ABOVE_HALF 3

typedef struct {
  uint64_t hig; /* bits 64..127 */
  uint64_t low; /* bits 0..63 */
} wide_t;

/* ---- 128-bit arithmetic ---- */

/* a x b in full, from four 32 x 32 -> 64 products. */
static wide_t WideMul(uint64_t a, uint64_t b) {
  uint64_t i_al = (uint32_t)a, i_ah = a >> 32, i_bl = (uint32_t)b, i_bh = b >> 32;
  uint64_t i_ll = i_al * i_bl, i_lh = i_al * i_bh, i_hl = i_ah * i_bl, i_hh = i_ah * i_bh;
  uint64_t i_mid = (i_ll >> 32) + (uint32_t)i_lh + (uint32_t)i_hl; /* below 3 x 2^32 */
  wide_t w;
  w.low = (i_mid << 32) | (uint32_t)i_ll;
  w.hig = i_hh + (i_lh >> 32) + (i_hl >> 32) + (i_mid >> 32);
  return w;
}

/* a x b for b below 2^32, from two products. */
static wide_t WideMul32(uint64_t a, uint64_t b) {
  uint64_t i_lo = (uint32_t)a * b, i_hi = (a >> 32) * b;
  wide_t w;
  w.low = i_lo + (i_hi << 32);
  w.hig = (i_hi >> 32) + (w.low < i_lo ? 1 : 0);
  return w;
}

/* Sign of a - b. */
static int WideCompare(wide_t a, wide_t b) {
  if (a.hig != b.hig) return a.hig < b.hig ? -1 : 1;
  if (a.low != b.low) return a.low < b.low ? -1 : 1;
  return 0;
}

/* Never asked about zero; 0 keeps __builtin_clzll from it. */
static int BitLength(uint64_t a) { return a == 0 ? 0 : 64 - __builtin_clzll(a); }

/* i_num / 10^i_cnt rounded down, for i_num below 2^60 and i_cnt 1 to 17. */
static uint64_t DivPow10(uint64_t i_num, int i_cnt) {
  return WideMul(i_num, div_pow10[i_cnt].mul).hig >> div_pow10[i_cnt].sht;
}

/* 5^i_s for i_s from 0 to 54. */
static wide_t Pow5Wide(int i_s) {
  if (i_s <= 27) {
    wide_t w = {0, pow5_u64[i_s]};
    return w;
  }
  return WideMul(pow5_u64[27], pow5_u64[i_s - 27]);
}

/* ---- 17 significant digits ---- */

/* floor(i_e x log10 2), exactly for i_e from -1100 to 1100, rounding down
** without shifting a negative number. */
static int Log10Pow2Floor(int i_e) {
  if (i_e >= 0) return (i_e * 78913) >> 18;
  return -((-i_e * 78913 + 262143) >> 18);
}

/* The power of ten of |x|'s first digit, |x| from its bits (sign clear),
** 2^i_lg2 <= |x| < 2^(i_lg2 + 1), i_lg2 from DIGITS_LOW_LOG2 to
** DIGITS_TOP_LOG2 (the reach of pow10_ceil). */
static int FirstDigitPower(uint64_t i_mag, int i_lg2) {
  int i_pow = Log10Pow2Floor(i_lg2); /* the first digit's power, or one below */
  if (BitsDouble(i_mag) >= pow10_ceil[i_pow + 1 - POW10_CEIL_LOW]) i_pow++;
  return i_pow;
}

/* The integer part of w >> i_sht (w three words, w[0] the lowest) into
** *a_int, false when it does not fit in 64 bits; *a_rst tells what the
** bits shifted out were against half. i_sht runs 0 to 127. */
static bool ShiftOut(const uint64_t w[3], int i_sht, uint64_t *a_int, int *a_rst) {
  uint64_t i_hal = 0, i_sti = 0; /* the top bit shifted out, and any below it */
  if (i_sht >= 1 && i_sht <= 64) {
    i_hal = (w[0] >> (i_sht - 1)) & 1;
    i_sti = i_sht > 1 ? w[0] << (65 - i_sht) : 0;
  } else if (i_sht > 64) {
    int i_up = i_sht - 64;
    i_hal = (w[1] >> (i_up - 1)) & 1;
    i_sti = w[0] | (i_up > 1 ? w[1] << (65 - i_up) : 0);
  }
  *a_rst = i_hal ? (i_sti ? REST_ABOVE_HALF : REST_HALF) : (i_sti ? REST_BELOW_HALF : REST_ZERO);

  /* The overflow returns never run for 17 digits: the power chosen fits them. */
  if (i_sht == 0) {
    if (w[2] != 0 || w[1] != 0) return false;
    *a_int = w[0];
  } else if (i_sht < 64) {
    if (w[2] != 0 || (w[1] >> i_sht) != 0) return false;
    *a_int = (w[0] >> i_sht) | (w[1] << (64 - i_sht));
  } else if (i_sht == 64) {
    if (w[2] != 0) return false;
    *a_int = w[1];
  } else {
    int i_up = i_sht - 64;
    if ((w[2] >> i_up) != 0) return false;
    *a_int = (w[1] >> i_up) | (w[2] << (64 - i_up));
  }
  return true;
}

/* |x| = man x 2^e2 scaled by 10^s is man x 5^s x 2^(e2 + s): the product
** in three words, shifted right by -(e2 + s), gives the integer part and
** the rest exactly. s is chosen for 17 digits before the point, and they
** go up on more than half, or on half when odd. */
bool DecimalDigitsFast(double x, uint64_t *a_dig, int *a_exp) {
  uint64_t i_bit = DoubleBits(x);
  int i_bex = (int)((i_bit >> 52) & EXPONENT_ALL);
  int i_lg2 = i_bex - 1023; /* 2^i_lg2 <= |x| < 2^(i_lg2 + 1) */
  if (i_bex == 0 || i_lg2 < DIGITS_LOW_LOG2 || i_lg2 > DIGITS_TOP_LOG2) return false;
  uint64_t i_man = (i_bit & FRACTION_MASK) | HIDDEN_BIT;

  int i_pow = FirstDigitPower(i_bit & ~SIGN_BIT, i_lg2);
  int i_s = 16 - i_pow; /* from 1 to 53 */
  wide_t p5 = Pow5Wide(i_s);
  wide_t lo = WideMul(i_man, p5.low);
  uint64_t w[3] = {lo.low, lo.hig, 0};
  if (p5.hig != 0) {
    wide_t hi = WideMul(i_man, p5.hig);
    w[1] += hi.low;
    w[2] = hi.hig + (w[1] < hi.low ? 1 : 0);
  }
  uint64_t i_int;
  int i_rst;
  if (!ShiftOut(w, 52 - i_lg2 - i_s, &i_int, &i_rst)) return false; /* never: 17 digits fit */

  if (i_int < TEN_TO_16 || i_int >= TEN_TO_17) return false; /* never: the power is exact */
  if (i_rst == REST_ABOVE_HALF || (i_rst == REST_HALF && (i_int & 1) != 0)) i_int++;
  if (i_int == TEN_TO_17) { /* 99...9 went up to 100...0 */
    i_int = TEN_TO_16;
    i_pow++;
  }
  *a_dig = i_int;
  *a_exp = i_pow;
  return true;
}

/* ---- the nearest double ---- */

/* The double nearest an integer below 2^64, ties to even. */
static double NearestOfInteger(uint64_t i_val) {
  int i_len = BitLength(i_val);
  if (i_len <= 53) return (double)i_val; /* exact, whatever the rounding mode */
  int i_sht = i_len - 53;
  uint64_t i_man = i_val >> i_sht;
  uint64_t i_rem = i_val & ((((uint64_t)1) << i_sht) - 1);
  uint64_t i_hal = ((uint64_t)1) << (i_sht - 1);
  if (i_rem > i_hal || (i_rem == i_hal && (i_man & 1) != 0)) i_man++;
  if ((i_man >> 53) != 0) { /* went up to the next power of two */
    i_man >>= 1;
    i_sht++;
  }
  return BitsDouble((((uint64_t)(1075 + i_sht)) << 52) | (i_man & FRACTION_MASK));
}

/* a x 2^i_sht into *a_out; false when it takes more than 128 bits. */
static bool ShiftWide(uint64_t a, int i_sht, wide_t *a_out) {
  if (BitLength(a) + i_sht > 128) return false; /* never: a numerator stays below 2^110 */
  if (i_sht == 0) {
    a_out->hig = 0;
    a_out->low = a;
  } else if (i_sht < 64) {
    a_out->hig = a >> (64 - i_sht);
    a_out->low = a << i_sht;
  } else {
    a_out->hig = a << (i_sht - 64);
    a_out->low = 0;
  }
  return true;
}

/* a - b, for a >= b. */
static wide_t WideSub(wide_t a, wide_t b) {
  wide_t w;
  w.low = a.low - b.low;
  w.hig = a.hig - b.hig - (a.low < b.low ? 1 : 0);
  return w;
}

/* The double nearest i_num / 10^i_j, i_j from 1 to 17. A first guess from
** one division is moved a double at a time until the exact quotient lies
** within half a unit of it. In units of 2^e2 / den (den = 10^i_j) the
** distance from the guess man x 2^e2 is the integer
**   num x 2^-e2 - man x den,
** both terms below 2^110, and half a unit in the last place is den / 2
** (den / 4 below a power of two). A guess that stays off gives up. */
static bool NearestOfQuotient(uint64_t i_num, int i_j, double *a_out) {
  uint64_t i_den = pow10_u64[i_j];
  uint64_t i_bit = DoubleBits((double)i_num * pow10_double[POW10_REACH - i_j]);
  /* The guess is within three doubles, so the fourth try answers at the latest. */
  for (int i_try = 0; i_try < 4; i_try++) {
    int i_bex = (int)(i_bit >> 52);
    /* Never subnormal (a quotient is 10^-17 at least), never 2^53 and up. */
    if (i_bex == 0 || i_bex > 1075) return false;
    uint64_t i_man = (i_bit & FRACTION_MASK) | HIDDEN_BIT;
    wide_t num, gue = i_j <= 9 ? WideMul32(i_man, i_den) : WideMul(i_man, i_den);
    if (!ShiftWide(i_num, 1075 - i_bex, &num)) return false;
    bool b_dow = WideCompare(num, gue) < 0; /* the quotient lies below the guess */
    wide_t dis = b_dow ? WideSub(gue, num) : WideSub(num, gue);
    int i_cmp = 1; /* sign of the distance against half a unit */
    /* Always taken, i_bex > 1 always true: the guess is near, and not subnormal. */
    if (dis.hig == 0 && dis.low < i_den) { /* below 2^57: times four fits */
      bool b_nar = b_dow && (i_bit & FRACTION_MASK) == 0 && i_bex > 1;
      uint64_t i_sca = dis.low * (b_nar ? 4 : 2);
      i_cmp = i_sca < i_den ? -1 : i_sca == i_den ? 0 : 1;
    }
    if (i_cmp > 0) {
      i_bit = b_dow ? i_bit - 1 : i_bit + 1;
      continue;
    }
    if (i_cmp == 0 && (i_man & 1) != 0) i_bit = b_dow ? i_bit - 1 : i_bit + 1; /* ties to even */
    *a_out = BitsDouble(i_bit);
    return true;
  }
  return false;
}

bool DecimalScaleFast(uint64_t i_dig, int i_k, double *a_out) {
  if (i_k < -17 || i_k > 19) return false;
  if (i_dig == 0) {
    *a_out = 0.0;
    return true;
  }
  if (i_k >= 0) {
    wide_t v = WideMul(i_dig, pow10_u64[i_k]);
    if (v.hig != 0) return false;
    *a_out = NearestOfInteger(v.low);
    return true;
  }
  return NearestOfQuotient(i_dig, -i_k, a_out);
}

/* ---- the cut, and the double read back ----
** Most values are cut straight from their bits; those within a hair of a
** halfway point, and those with no digit cut, go by their 17 digits. */

#define HALF_FRACTION (((uint64_t)1) << 63) /* a half, as the fraction's 64 top bits */

/* w x 2^-i_sht (w below 2^127; i_sht from -63 to 127) split into its whole
** part, false when that needs more than 64 bits, and the fraction's top 64
** bits (a half is HALF_FRACTION), rounded down. */
static bool SplitAt(wide_t w, int i_sht, uint64_t *a_who, uint64_t *a_fra) {
  /* Never i_sht <= 0 and never an overflow: a digit is cut, the whole part is
  ** below 10^16. Kept so that the function holds for any shift. */
  if (i_sht <= 0) {
    if (w.hig != 0 || BitLength(w.low) - i_sht > 64) return false;
    *a_who = w.low << -i_sht;
    *a_fra = 0;
  } else if (i_sht < 64) {
    if ((w.hig >> i_sht) != 0) return false;
    *a_who = (w.low >> i_sht) | (w.hig << (64 - i_sht));
    *a_fra = w.low << (64 - i_sht);
  } else if (i_sht == 64) {
    *a_who = w.hig;
    *a_fra = w.low;
  } else {
    *a_who = w.hig >> (i_sht - 64);
    *a_fra = (w.hig << (128 - i_sht)) | (w.low >> (i_sht - 64));
  }
  return true;
}

/* The cut straight from |x| (its bits, sign clear), where the 17 digits
** cannot change it: |x| x 10^places = man x 5^places x 2^(e2 + places) is
** split into its whole part and its fraction. Rounding |x| to 17 digits
** first moves that by at most half a unit of the 17th digit, i_cut digits
** below the last one kept, so the whole part goes up just when the
** fraction is a half or more, unless it lies within 10^-i_cut / 2 below a
** half (taken as 2^-(3 i_cut + 1), which is wider). There, and when no
** digit is cut, answers false: the 17 digits decide. */
static bool CutAtOnce(uint64_t i_mag, int places, uint64_t *a_cut) {
  int i_bex = (int)(i_mag >> 52);
  int i_lg2 = i_bex - 1023;
  if (i_bex == 0 || i_lg2 < DIGITS_LOW_LOG2 || i_lg2 > DIGITS_TOP_LOG2) return false;
  int i_cut = 16 - FirstDigitPower(i_mag, i_lg2) - places;
  if (i_cut <= 0) return false;
  if (i_cut >= 18) { /* below a tenth of the last unit kept */
    *a_cut = 0;
    return true;
  }
  uint64_t i_man = (i_mag & FRACTION_MASK) | HIDDEN_BIT;
  wide_t w = {0, i_man * pow5_u64[places]}; /* below 2^63 up to 5^4 */
  if (places > 4) w = WideMul(i_man, pow5_u64[places]);
  uint64_t i_who, i_fra;
  if (!SplitAt(w, 1075 - i_bex - places, &i_who, &i_fra)) return false; /* never: it fits */
  /* i_cut is at most 17 here, so the second arm never runs. */
  uint64_t i_nea =
      3 * i_cut < 63 ? HALF_FRACTION - (((uint64_t)1) << (63 - 3 * i_cut)) : HALF_FRACTION;
  if (i_fra >= i_nea && i_fra < HALF_FRACTION) return false;
  *a_cut = i_who + (i_fra >= HALF_FRACTION ? 1 : 0);
  return true;
}

/* The 17 digits, then the cut: the digits stand for powers i_pow down to
** i_pow - 16, and the cut keeps those down to -places, going up when the
** first digit cut is 5 or more. The value is *a_dig x 10^*a_k. */
static bool CutOfDigits(double x, int places, uint64_t *a_dig, int *a_k) {
  uint64_t i_dig;
  int i_pow;
  if (!DecimalDigitsFast(x, &i_dig, &i_pow)) return false;
  int i_drop = 16 - i_pow - places;
  *a_k = -places;
  if (i_drop <= 0) {
    *a_k = i_pow - 16;       /* nothing cut: the text is the digits and zeros */
  } else if (i_drop <= 17) { /* always: CutAtOnce takes 18 and more */
    i_dig = DivPow10(i_dig + 5 * pow10_u64[i_drop - 1], i_drop); /* below 1.5 x 10^17 */
  } else {
    i_dig = 0; /* the first digit cut is a leading zero */
  }
  *a_dig = i_dig;
  return true;
}

bool DecimalRoundFast(double x, int places, double *a_out) {
  uint64_t i_sig = DoubleBits(x) & SIGN_BIT;
  uint64_t i_mag = DoubleBits(x) & ~SIGN_BIT;
  if (places < 0 || places > 17) return false;
  if (i_mag == 0) { /* "0.00" or "-0.00" */
    *a_out = BitsDouble(i_sig);
    return true;
  }
  uint64_t i_dig;
  int i_k = -places;
  if (!CutAtOnce(i_mag, places, &i_dig) && !CutOfDigits(x, places, &i_dig, &i_k)) return false;
  double d_mag;
  if (!DecimalScaleFast(i_dig, i_k, &d_mag)) return false; /* never: a cut reads back */
  *a_out = BitsDouble(i_sig | DoubleBits(d_mag));
  return true;
}
