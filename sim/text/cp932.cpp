// UTF-8 <-> code page 932. The byte structure of CP932 is checked here, the
// same way on every platform; only the character tables come from the
// platform (iconv's CP932 on Linux, code page 932 of Windows).
#include "sim/text/cp932.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/text/cp932_bytes.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#include <cerrno>
#endif

namespace sim {
namespace {

// Length of the CP932 character at s[i]: 1 or 2, or 0 when the bytes there
// do not form a character.
size_t char_length(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (cp932_single(b)) return 1;
  if (cp932_lead(b) && i + 1 < s.size() && cp932_trail(static_cast<unsigned char>(s[i + 1])))
    return 2;
  return 0;
}

bool well_formed_cp932(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = char_length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

#if defined(_WIN32)

std::optional<std::wstring> to_wide(UINT cp, std::string_view in) {
  if (in.empty()) return std::wstring();
  const int n = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, in.data(),
                                    static_cast<int>(in.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<size_t>(n), L'\0');
  if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()),
                          out.data(), n) != n)
    return std::nullopt;
  return out;
}

std::optional<std::string> from_wide(UINT cp, const std::wstring &in) {
  if (in.empty()) return std::string();
  BOOL used_default = FALSE;
  const DWORD flags = cp == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL *used = cp == CP_UTF8 ? nullptr : &used_default;
  const int n = WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), nullptr, 0,
                                    nullptr, used);
  if (n <= 0 || used_default) return std::nullopt;
  std::string out(static_cast<size_t>(n), '\0');
  if (WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), out.data(), n, nullptr,
                          used) != n ||
      used_default)
    return std::nullopt;
  return out;
}

std::optional<std::string> convert(std::string_view in, bool to_cp932) {
  const UINT from = to_cp932 ? CP_UTF8 : 932;
  const UINT to = to_cp932 ? 932 : CP_UTF8;
  auto wide = to_wide(from, in);
  if (!wide) return std::nullopt;
  return from_wide(to, *wide);
}

#else

// Closes the converter however convert ends: the room it makes for the
// text may be refused.
struct ConverterClosed {
  iconv_t cd;
  ~ConverterClosed() { iconv_close(cd); }
};

std::optional<std::string> convert(std::string_view in, bool to_cp932) {
  iconv_t cd = to_cp932 ? iconv_open("CP932", "UTF-8") : iconv_open("UTF-8", "CP932");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): (iconv_t)-1 is how iconv_open fails
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    const int error = errno;  // before the message's strings are made
    throw ConverterUnavailable(
        std::string("the code page 932 converter cannot be opened (iconv: ") +
        (error == EINVAL ? "no conversion between UTF-8 and CP932 found" : std::strerror(error)) +
        ")");
  }
  const ConverterClosed closed{cd};
  std::string out;
  std::vector<char> buf(in.size() * 4 + 16);
  char *src = const_cast<char *>(in.data());
  size_t src_left = in.size();
  while (src_left > 0) {
    char *dst = buf.data();
    size_t dst_left = buf.size();
    const size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    const int error = errno;
    out.append(buf.data(), buf.size() - dst_left);
    if (r == static_cast<size_t>(-1) && error != E2BIG) return std::nullopt;
  }
  return out;
}

#endif

}  // namespace

std::optional<std::string> utf8_to_cp932(std::string_view utf8) {
  auto out = convert(utf8, true);
  if (!out || !well_formed_cp932(*out)) return std::nullopt;
  // A converter may map a character it has no code for onto a look-alike;
  // only an exact round trip counts as held by the code page.
  auto back = convert(*out, false);
  if (!back || *back != utf8) return std::nullopt;
  return out;
}

std::optional<std::string> cp932_to_utf8(std::string_view cp932) {
  if (!well_formed_cp932(cp932)) return std::nullopt;
  return convert(cp932, false);
}

std::string cp932_to_utf8_lossy(std::string_view cp932) {
  if (auto whole = cp932_to_utf8(cp932)) return *whole;
  std::string out;
  auto escape = [&out](unsigned char b) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(b));
    out += hex;
  };
  for (size_t i = 0; i < cp932.size();) {
    size_t n = char_length(cp932, i);
    std::optional<std::string> one;
    if (n > 0) one = convert(cp932.substr(i, n), false);
    if (one) {
      out += *one;
    } else {
      n = n == 0 ? 1 : n;
      for (size_t k = 0; k < n; ++k) escape(static_cast<unsigned char>(cp932[i + k]));
    }
    i += n;
  }
  return out;
}

}  // namespace sim
