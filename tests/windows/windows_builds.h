// The two Windows builds the checks of this folder read, 32-bit (the mingw
// preset) and 64-bit (mingw64): each one's name as its bundle carries it,
// its build folder, the PE format objdump names for it, and how Wine runs
// its programs. The folders come from QUORNE_WINDOWS_BUILD_DIR and
// QUORNE_WINDOWS64_BUILD_DIR (tests/windows/CMakeLists.txt).
#ifndef QUORNE_TESTS_WINDOWS_WINDOWS_BUILDS_H
#define QUORNE_TESTS_WINDOWS_WINDOWS_BUILDS_H

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace quorne_test {

struct WindowsBuild {
  std::string arch;           // "win32" or "win64", as the bundle is named
  int bits = 0;               // 32 or 64
  std::string preset;         // the configure preset that makes it
  std::filesystem::path dir;  // its build folder
  std::string format;         // objdump's name of its PE format
  std::string wine_option;    // scripts/wine-run's option for its prefix
};

inline std::vector<WindowsBuild> windows_builds() {
  return {
      {"win32", 32, "mingw", QUORNE_WINDOWS_BUILD_DIR, "pei-i386", ""},
      {"win64", 64, "mingw64", QUORNE_WINDOWS64_BUILD_DIR, "pei-x86-64", "--win64"},
  };
}

// The other bitness's build.
inline WindowsBuild other_build(const WindowsBuild &b) {
  const auto all = windows_builds();
  return all[0].arch == b.arch ? all[1] : all[0];
}

// A parameterised case is named by its build: .../win32, .../win64.
inline std::string build_arch(const testing::TestParamInfo<WindowsBuild> &info) {
  return info.param.arch;
}

inline void PrintTo(const WindowsBuild &b, std::ostream *os) {
  *os << b.arch << " (" << b.dir.string() << ")";
}

}  // namespace quorne_test

#endif
