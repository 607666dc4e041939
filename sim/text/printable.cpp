// One line's worth of any text: controls and broken UTF-8 escaped.
#include "sim/text/printable.h"

#include <cstdio>

namespace sim {

// Reads s[i] before any length check, so i must be below s.size().
size_t utf8_length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
  if (c >= 0xC2 && c <= 0xDF)
    n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // E0 9F BF would give U+07FF, which two bytes already hold, so after E0 the second byte starts
    // at A0.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // The size test comes first because b(1) may lie past the end.
  if (i + n > s.size() || b(1) < lo || b(1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((b(k) & 0xC0) != 0x80) return 0;
  return n;
}

std::string printable_line(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const size_t n = utf8_length(utf8, i);
    char code[8];
    if (n == 0) {
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      out += code;
      // Only one byte is skipped, so the next is judged afresh: E3 41 becomes \xE3A.
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(code, sizeof code, "\\u%04x", byte);
      out += code;
      ++i;
    } else {
      out.append(utf8.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace sim
