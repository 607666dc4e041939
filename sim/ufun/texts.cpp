// The host's look at every text handed to it: code page 932, well formed,
// within the length the host keeps for that text. A text the host cannot
// read is the caller's misuse, refused before the operation does anything.
#include <cstdio>
#include <cstring>

#include "sim/gate.h"

namespace sim {

namespace {

std::string hex(unsigned char c) {
  char b[8];
  std::snprintf(b, sizeof b, "0x%02X", c);
  return b;
}

}  // namespace

std::string cp932_fault(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (cp932_single(c)) continue;
    if (!cp932_lead(c)) return "byte " + std::to_string(i) + " (" + hex(c) + ") is no character";
    if (i + 1 == s.size())
      return "lead byte " + hex(c) + " at byte " + std::to_string(i) + " ends the text";
    const auto t = static_cast<unsigned char>(s[i + 1]);
    if (!cp932_trail(t))
      return "lead byte " + hex(c) + " at byte " + std::to_string(i) + " is followed by " + hex(t);
    ++i;
  }
  return std::string();
}

int check_text(const char *s, size_t max_len, const char *what) {
  if (!s) return 0;  // the operation says what a null text means
  size_t n;
  if (max_len) {
    const void *z = std::memchr(s, '\0', max_len + 1);
    if (!z)
      return misuse(
          std::string(what) + " is longer than the host's " + std::to_string(max_len) + " bytes",
          kBadArgument);
    n = static_cast<size_t>(static_cast<const char *>(z) - s);
  } else {
    n = std::strlen(s);
  }
  const std::string fault = cp932_fault(std::string_view(s, n));
  if (fault.empty()) return 0;
  return misuse(std::string(what) + " is not well-formed code page 932: " + fault, kBadArgument);
}

size_t write_text(char *out, size_t size, std::string_view text) {
  size_t len = 0;
  while (len < text.size()) {
    size_t width = cp932_lead(static_cast<unsigned char>(text[len])) ? 2 : 1;
    if (len + width > size - 1 || len + width > text.size()) break;
    len += width;
  }
  std::memcpy(out, text.data(), len);
  std::memset(out + len, 0, size - len);
  return len;
}

}  // namespace sim
