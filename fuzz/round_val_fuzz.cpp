// libFuzzer target: the library's decimal text and rounding, against a
// reference built on the C library (glibc prints and reads doubles
// correctly rounded) and plain string arithmetic, and its fixed-width fast
// paths against its own big-integer code. Input: eight bytes of a double,
// one byte choosing the places; after a first byte '%', a halfway point
// (eight bytes of a whole number, one of places, one of units in the last
// place to step off it); or, after a first byte '#', a decimal text for the
// parser.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/decimal.h"
#include "model/decimal_exact.h"
#include "model/decimal_fast.h"
#include "model/round_val.h"
#include "tests/model/exact_route.h"
#include "tests/model/reference_decimal.h"

namespace {

[[noreturn]] void Fault(const char *what, double x, int places, const std::string &got,
                        const std::string &want) {
  std::fprintf(stderr, "%s: x=%a places=%d got \"%s\" want \"%s\"\n", what, x, places, got.c_str(),
               want.c_str());
  std::abort();
}

std::string Fixed(double x, int places) {
  char buf[DECIMAL_BUFSIZE];
  int n = DecimalFixed(x, places, buf, DECIMAL_BUFSIZE);
  if (n < 0 || static_cast<size_t>(n) != std::strlen(buf))
    Fault("DecimalFixed length", x, places, buf, "");
  return buf;
}

std::string Hex(double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%a", x);
  return buf;
}

// What the library promises for RoundVal at guard 14: nudge away from zero
// by 1e-15, divide by ten, print at places + 1 by the two stages, read
// back, times ten.
double ReferenceRoundVal(double x, int places) {
  const double e = std::strtod("1e-15", nullptr);
  double y = x < 0 ? x - e : x + e;
  std::string text = refdec::RoundHalfAway(refdec::Plain17(y / 10), places + 1);
  return std::strtod(text.c_str(), nullptr) * 10;
}

// Where a fast path answers, it answers as the big integers do.
void CheckFastPaths(double x, int places) {
  char want[17];
  int want_exp = 0;
  uint64_t dig = 0;
  int dig_exp = 0;
  if (DecimalDigitsFast(x, &dig, &dig_exp)) {
    if (DecimalDigitsExact(x, want, &want_exp) != 0 ||
        std::to_string(dig) != std::string(want, 17) || dig_exp != want_exp)
      Fault("DecimalDigitsFast", x, 17, std::to_string(dig) + "e" + std::to_string(dig_exp),
            std::string(want, 17) + "e" + std::to_string(want_exp));
  }
  int p = places % 18;
  double got = 0;
  if (DecimalRoundFast(x, p, &got)) {
    double ref = exact::RoundText(x, p);
    if (refdec::Bits(got) != refdec::Bits(ref)) Fault("DecimalRoundFast", x, p, Hex(got), Hex(ref));
  }
  if (std::isfinite(x)) {
    double r = RoundVal(x, 14, places % 15);
    double ref = exact::RoundVal(x, places % 15);
    if (refdec::Bits(r) != refdec::Bits(ref))
      Fault("RoundVal against the text route", x, places % 15, Hex(r), Hex(ref));
  }
}

void CheckDouble(double x, int places) {
  CheckFastPaths(x, places);
  if (!std::isfinite(x)) {
    std::string got = Fixed(x, places % 21);
    const char *want = std::isnan(x) ? "nan" : x > 0 ? "inf" : "-inf";
    if (got != want) Fault("DecimalFixed of a non-number", x, places, got, want);
    double r = RoundVal(x, 14, places % 15);
    if (std::isnan(x) ? !std::isnan(r) : r != x)
      Fault("RoundVal of a non-number", x, places, Hex(r), Hex(x));
    return;
  }
  // Fixed notation at every places the library allows.
  int p = places % 21;
  std::string got = Fixed(x, p);
  std::string want = refdec::RoundHalfAway(refdec::Plain17(x), p);
  if (got != want) Fault("DecimalFixed", x, p, got, want);
  // It reads back as the double nearest it.
  double back = DecimalParse(got.c_str());
  double ref_back = std::strtod(got.c_str(), nullptr);
  if (refdec::Bits(back) != refdec::Bits(ref_back))
    Fault("DecimalParse of DecimalFixed", x, p, Hex(back), Hex(ref_back));
  // Seventeen significant digits carry every double there and back.
  std::string all = refdec::Plain17(x);
  if (refdec::Bits(DecimalParse(all.c_str())) != refdec::Bits(x))
    Fault("DecimalParse of 17 digits", x, 17, Hex(DecimalParse(all.c_str())), Hex(x));
  // RoundVal at every places a caller passes with guard 14.
  int q = places % 15;
  double r = RoundVal(x, 14, q);
  double ref = ReferenceRoundVal(x, q);
  if (refdec::Bits(r) != refdec::Bits(ref)) Fault("RoundVal", x, q, Hex(r), Hex(ref));
}

// The double nearest whole.5 x 10^-places, stepped off by -3..3 units in
// the last place, at those places.
void CheckHalfway(const uint8_t *data, size_t size) {
  if (size < 10) return;
  uint64_t whole;
  std::memcpy(&whole, data, sizeof whole);
  int places = data[8] % 15;
  int step = static_cast<int>(data[9] % 7) - 3;
  std::string text = std::to_string(whole % 100000000000ull);
  while (static_cast<int>(text.size()) <= places) text = "0" + text;
  text.insert(text.size() - static_cast<size_t>(places), ".");
  double x = std::strtod((text + "5").c_str(), nullptr);
  for (; step > 0; step--) x = std::nextafter(x, INFINITY);
  for (; step < 0; step++) x = std::nextafter(x, -INFINITY);
  if (whole >> 63) x = -x;
  CheckDouble(x, places);
}

// A decimal text as DecimalParse takes it: an optional minus, digits, an
// optional point and digits. Other bytes of the input are dropped.
void CheckText(const uint8_t *data, size_t size) {
  std::string text;
  bool point = false;
  for (size_t i = 0; i < size && text.size() < 900; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '-' && text.empty())
      text += c;
    else if (c == '.' && !point) {
      text += c;
      point = true;
    } else if (c >= '0' && c <= '9')
      text += c;
  }
  bool digit = text.find_first_of("0123456789") != std::string::npos;
  if (!digit) return;
  double got = DecimalParse(text.c_str());
  double want = std::strtod(text.c_str(), nullptr);
  if (refdec::Bits(got) != refdec::Bits(want))
    Fault("DecimalParse", 0, 0, Hex(got), text + " = " + Hex(want));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size >= 1 && data[0] == '#') {
    CheckText(data + 1, size - 1);
    return 0;
  }
  if (size >= 1 && data[0] == '%') {
    CheckHalfway(data + 1, size - 1);
    return 0;
  }
  if (size < 9) return 0;
  double x;
  std::memcpy(&x, data, sizeof x);
  CheckDouble(x, data[8]);
  return 0;
}
