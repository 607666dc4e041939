/*
** Decimal rounding of doubles by way of decimal text: every diameter,
** coordinate and direction component is compared and printed only after
** passing through here, so values that print alike compare equal.
*/
#include "model/round_val.h"

#include "model/decimal.h"
#include "model/decimal_fast.h"
#include "model/double_bits.h"

/* Limits on guard that keep -(guard + 1) an ordinary int; beyond them the
** nudge is 0 or inf all the same. */
#define GUARD_LOWEST (-400)
#define GUARD_HIGHEST 400

static bool IsFinite(double d_x) { return (DoubleBits(d_x) & INF_BITS) != INF_BITS; }

/* The nudge, the division and the product must each be one IEEE double
** operation. A 32-bit x86 build left to the x87 unit keeps them in extended
** precision and rounds twice (-11.6505 at 3 places would give -11.65), so
** there this one function does its arithmetic in SSE2 whatever the flags. */
#if defined(__GNUC__) && !defined(__clang__) && defined(__i386__) && !defined(__SSE2_MATH__)
#define ROUND_VAL_DOUBLE_MATH __attribute__((target("sse2,fpmath=sse")))
#else
#define ROUND_VAL_DOUBLE_MATH
#endif

/* The quotient's text is read back without being written where the fixed-width
** paths can (decimal_fast.h); anywhere else it is written and parsed.
** Returns inf and nan unchanged, and x unchanged when places + 1 decimals
** are more than the text buffer takes for x (places outside -1..19 for
** some x). The nudge 10^-(guard+1) is the double nearest that power. */
ROUND_VAL_DOUBLE_MATH double RoundVal(double x, int guard, int places) {
  if (!IsFinite(x)) return x;
  if (guard < GUARD_LOWEST) guard = GUARD_LOWEST;
  if (guard > GUARD_HIGHEST) guard = GUARD_HIGHEST;
  double d_nud = DecimalPow10(-(guard + 1));
  double d_y = x < 0 ? x - d_nud : x + d_nud;
  double d_q = d_y / 10.0;
  double d_r;
  if (DecimalRoundFast(d_q, places + 1, &d_r)) return d_r * 10.0;
  char c_txt[DECIMAL_BUFSIZE]; /* the exact route, by way of the text itself */
  if (places < -1 || places >= DECIMAL_MAX_PLACES ||
      DecimalFixed(d_q, places + 1, c_txt, DECIMAL_BUFSIZE) < 0)
    return x;
  return DecimalParse(c_txt) * 10.0;
}
