// Text conversion between UTF-8 (scenario files, transcripts) and code
// page 932 (everything the host and the library hold). iconv does the work
// on Linux, the Win32 code page functions on Windows; both sides refuse what
// the other side cannot hold instead of guessing.
#ifndef QUORNE_SIM_TEXT_CP932_H
#define QUORNE_SIM_TEXT_CP932_H

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sim {

// The platform's code page converter cannot be opened (iconv lacks CP932,
// or no file could be opened to load it): a failure of the runner's
// surroundings, not of the text being converted.
class ConverterUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The CP932 bytes of a UTF-8 text; nullopt when the text is not valid UTF-8
// or holds a character that code page 932 has no code for. Each of these
// throws ConverterUnavailable when there is no converter to ask.
std::optional<std::string> utf8_to_cp932(std::string_view utf8);

// The UTF-8 form of CP932 bytes; nullopt when the bytes are not valid CP932.
std::optional<std::string> cp932_to_utf8(std::string_view cp932);

// As cp932_to_utf8, but never fails: every byte that does not belong to a
// valid CP932 character is written as \xNN (upper-case hex), so a transcript
// shows exactly what the library wrote. Identical on every platform.
std::string cp932_to_utf8_lossy(std::string_view cp932);

}  // namespace sim

#endif
