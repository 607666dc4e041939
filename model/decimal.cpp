/*
** Decimal text of doubles and doubles of decimal text. No C library
** formatting or parsing of doubles is used, so glibc and msvcrt builds
** print and read the same digits, halfway cases included. Each conversion
** takes the fast path in fixed-width integers (decimal_fast.cpp) where it
** can, and the exact big-integer one (decimal_exact.cpp) everywhere else.
*/
#include "model/decimal.h"

#include <stdint.h>
#include <string.h>

#include "model/decimal_exact.h"
#include "model/decimal_fast.h"
#include "model/double_bits.h"

/* Significant digits the parser keeps. A halfway point between two
** doubles has at most 768 significant digits, so the first 800 and one
** sticky digit for whatever nonzero follows decide the rounding exactly. */
#define PARSE_DIGITS 800

/* Correctly rounded powers of ten; the compiler converts each literal to
** its nearest double. 1e0..1e22 are exact. */
const double pow10_double[2 * POW10_REACH + 1] = {
    1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11,
    1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,
    1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,
    1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22};

const uint64_t pow10_u64[20] = {1ull,
                                10ull,
                                100ull,
                                1000ull,
                                10000ull,
                                100000ull,
                                1000000ull,
                                10000000ull,
                                100000000ull,
                                1000000000ull,
                                10000000000ull,
                                100000000000ull,
                                1000000000000ull,
                                10000000000000ull,
                                100000000000000ull,
                                1000000000000000ull,
                                10000000000000000ull,
                                100000000000000000ull,
                                1000000000000000000ull,
                                10000000000000000000ull};

int DecimalDigits(double x, char *c_dig, int *i_exp) {
  uint64_t i_dig;
  if (!DecimalDigitsFast(x, &i_dig, i_exp)) return DecimalDigitsExact(x, c_dig, i_exp);
  /* one 64-bit division, then two halves in 32 bits */
  uint32_t i_hal[2] = {(uint32_t)(i_dig / 100000000u), (uint32_t)(i_dig % 100000000u)};
  for (int i = 8; i >= 0; i--, i_hal[0] /= 10) c_dig[i] = (char)('0' + i_hal[0] % 10);
  for (int i = 16; i >= 9; i--, i_hal[1] /= 10) c_dig[i] = (char)('0' + i_hal[1] % 10);
  return 0;
}

/* ---- fixed notation ---- */

static int WriteText(const char *c_txt, char *buf, int size) {
  int i_len = (int)strlen(c_txt);
  if (i_len + 1 > size) {
    buf[0] = '\0';
    return -1;
  }
  memcpy(buf, c_txt, (size_t)i_len + 1);
  return i_len;
}

/* The two stages: the exact value to 17 significant digits, ties to even
** (so the digits are glibc's "%.16e" ones), then those digits and zeros
** cut at places decimals with halfway away from zero. Places run 0 to
** DECIMAL_MAX_PLACES; any other gives -1 and an empty text. */
int DecimalFixed(double x, int places, char *buf, int size) {
  if (buf == NULL || size <= 0) return -1;
  bool b_neg = (DoubleBits(x) & SIGN_BIT) != 0;
  char c_dig[17];
  int i_pow;
  if (DecimalDigits(x, c_dig, &i_pow) < 0) {
    if ((DoubleBits(x) & FRACTION_MASK) != 0) return WriteText("nan", buf, size);
    return WriteText(b_neg ? "-inf" : "inf", buf, size);
  }
  if (places < 0 || places > DECIMAL_MAX_PLACES) {
    buf[0] = '\0';
    return -1;
  }

  /* c_wrk[j] is the digit of power i_pow + 1 - j: a leading 0 that takes
  ** the carry, then the 17 digits. */
  char c_wrk[18];
  c_wrk[0] = '0';
  memcpy(c_wrk + 1, c_dig, 17);
  int i_cut = i_pow + places + 1; /* index in c_dig of the first cut digit */
  if (i_cut >= 0 && i_cut <= 16 && c_dig[i_cut] >= '5') {
    int j = i_cut; /* the last kept digit, in c_wrk */
    while (c_wrk[j] == '9') c_wrk[j--] = '0';
    c_wrk[j]++; /* j stops at 0 at the latest, which holds '0' */
  }

  /* Digits of powers above -places only: c_wrk beyond i_cut is never read. */
  int i_top = i_pow + 1 > 0 ? i_pow + 1 : 0;
  while (i_top > 0) {
    int j = i_pow + 1 - i_top;
    /* The bounds never fail (j stops at 0 or 1); they keep c_wrk's read in. */
    if (j >= 0 && j <= 17 && c_wrk[j] != '0') break;
    i_top--;
  }
  long i_need = (b_neg ? 1 : 0) + (i_top + 1) + (places > 0 ? places + 1 : 0);
  if (i_need + 1 > size) {
    buf[0] = '\0';
    return -1;
  }

  int i_len = 0;
  if (b_neg) buf[i_len++] = '-';
  for (int i_p = i_top; i_p >= -places; i_p--) {
    if (i_p == -1) buf[i_len++] = '.';
    int j = i_pow + 1 - i_p;
    buf[i_len++] = (j >= 0 && j <= 17) ? c_wrk[j] : '0';
  }
  buf[i_len] = '\0';
  return i_len;
}

/* The value of up to 19 digits. */
static uint64_t DigitsValue(const char *c_dig, int i_nd) {
  uint64_t i_val = 0;
  for (int i = 0; i < i_nd; i++) i_val = i_val * 10 + (uint64_t)(c_dig[i] - '0');
  return i_val;
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

static bool StartsWithWord(const char *c_txt, const char *c_wor) {
  for (; *c_wor != '\0'; c_txt++, c_wor++) {
    char c = *c_txt;
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    if (c != *c_wor) return false;
  }
  return true;
}

/* Reads [sign] digits [. digits] [e [sign] digits], stopping at the first
** character that does not fit; text without any digit reads as 0. */
double DecimalParse(const char *text) {
  const char *c_pos = text;
  bool b_neg = false;
  if (*c_pos == '+' || *c_pos == '-') b_neg = *c_pos++ == '-';
  uint64_t i_sig = b_neg ? SIGN_BIT : 0;
  if (StartsWithWord(c_pos, "inf")) return BitsDouble(i_sig | INF_BITS);
  if (StartsWithWord(c_pos, "nan")) return BitsDouble(i_sig | NAN_BITS);

  char c_dig[PARSE_DIGITS + 1];
  int i_nd = 0;
  long i_k = 0; /* value = digits x 10^i_k */
  bool b_any = false, b_sti = false;
  for (; IsDigit(*c_pos); c_pos++) {
    b_any = true;
    if (i_nd == 0 && *c_pos == '0') continue;
    if (i_nd < PARSE_DIGITS) {
      c_dig[i_nd++] = *c_pos;
    } else {
      i_k++;
      b_sti = b_sti || *c_pos != '0';
    }
  }
  if (*c_pos == '.') {
    for (c_pos++; IsDigit(*c_pos); c_pos++) {
      b_any = true;
      if (i_nd == 0 && *c_pos == '0') {
        i_k--;
      } else if (i_nd < PARSE_DIGITS) {
        c_dig[i_nd++] = *c_pos;
        i_k--;
      } else {
        b_sti = b_sti || *c_pos != '0';
      }
    }
  }
  if (!b_any) return 0.0;
  if ((*c_pos == 'e' || *c_pos == 'E')) {
    const char *c_exp = c_pos + 1;
    bool b_eng = false;
    if (*c_exp == '+' || *c_exp == '-') b_eng = *c_exp++ == '-';
    long i_val = 0;
    for (; IsDigit(*c_exp); c_exp++) {
      if (i_val < 100000000) i_val = i_val * 10 + (*c_exp - '0');
    }
    i_k += b_eng ? -i_val : i_val; /* |i_k| stays far below 2^31 */
  }

  if (b_sti) {
    c_dig[i_nd++] = '1'; /* stands for the nonzero digits dropped */
    i_k--;
  } else {
    while (i_nd > 0 && c_dig[i_nd - 1] == '0') {
      i_nd--;
      i_k++;
    }
  }
  if (i_nd == 0) return BitsDouble(i_sig);
  double d_mag;
  if (i_nd > 19 || i_k < -400 || i_k > 400 ||
      !DecimalScaleFast(DigitsValue(c_dig, i_nd), (int)i_k, &d_mag))
    d_mag = DecimalScaleExact(c_dig, i_nd, i_k);
  return BitsDouble(i_sig | DoubleBits(d_mag));
}

/* ---- powers of ten ---- */

double DecimalPow10(int i_exp) {
  if (i_exp >= -POW10_REACH && i_exp <= POW10_REACH) return pow10_double[POW10_REACH + i_exp];
  if (i_exp > 400) return BitsDouble(INF_BITS);
  if (i_exp < -400) return 0.0;
  char c_txt[8] = {'1', 'e', i_exp < 0 ? '-' : '+'};
  int i_mag = i_exp < 0 ? -i_exp : i_exp; /* 23..400 */
  int i_len = 3;
  if (i_mag >= 100) c_txt[i_len++] = (char)('0' + i_mag / 100);
  c_txt[i_len++] = (char)('0' + i_mag / 10 % 10);
  c_txt[i_len++] = (char)('0' + i_mag % 10);
  c_txt[i_len] = '\0';
  return DecimalParse(c_txt);
}
