// The byte classes of code page 932, the one statement of them that the
// host's text checks, its cuts and the UTF-8 conversion all read: which
// bytes stand alone, which begin a two-byte character and which may end one.
#ifndef QUORNE_SIM_TEXT_CP932_BYTES_H
#define QUORNE_SIM_TEXT_CP932_BYTES_H

namespace sim {

// A byte that stands alone: ASCII (controls included) and half-width katakana.
inline bool cp932_single(unsigned char c) { return c <= 0x7F || (c >= 0xA1 && c <= 0xDF); }

// A lead byte: the first of a two-byte character.
inline bool cp932_lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// A byte that may follow a lead byte.
inline bool cp932_trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

}  // namespace sim

#endif
