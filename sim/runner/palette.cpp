// The default palette: a cube of six levels per channel, numbered from 1.
#include "sim/runner/palette.h"

namespace sim {

std::string palette_colour(int number) {
  if (number < 1 || number > 216) return "#808080";
  const int i = number - 1;
  const int green = i / 36, red = (i / 6) % 6, blue = i % 6;
  const char *hex = "0123456789ABCDEF";
  std::string out = "#";
  for (int level : {red, green, blue}) {
    const int v = 255 - 51 * level;
    out += hex[v / 16];
    out += hex[v % 16];
  }
  return out;
}

}  // namespace sim
