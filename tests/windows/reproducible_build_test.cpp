// Two clean builds of the same sources give the same quorne.dll, byte for
// byte: one from this source folder, one from a copy of it at a longer path,
// each in a fresh build folder of its own, both with the Windows preset's
// settings (only the quorne target is built). The DLL holds neither folder's
// path, and the preset's own build, the one tested under Wine and shipped,
// is the same file too. For the 32-bit (mingw) and the 64-bit (mingw64)
// build each.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/read_file.h"
#include "tests/windows/shell.h"
#include "tests/windows/windows_builds.h"

namespace {

namespace fs = std::filesystem;
using quorne_test::read_file;
using quorne_test::run_command;
using quorne_test::shell_quote;
using quorne_test::WindowsBuild;

const fs::path kSource = QUORNE_SOURCE_DIR;
const std::string kCmake = QUORNE_CMAKE;

std::string sha256_of(const fs::path &file) {
  std::string out;
  if (run_command("sha256sum " + shell_quote(file.string()), out) != 0)
    return "(sha256sum failed: " + out + ")";
  return out.substr(0, out.find(' '));
}

// A temporary folder removed with everything in it when the test ends,
// however it ends.
struct TempFolder {
  fs::path path;
  TempFolder() {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorne-reproducible-XXXXXX";
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

// The sources as a fresh clone has them: no build, bundle or git folders.
void copy_sources(const fs::path &from, const fs::path &to) {
  fs::create_directories(to);
  for (const fs::directory_entry &e : fs::directory_iterator(from)) {
    const std::string name = e.path().filename().string();
    if (name == "build" || name == "dist" || name == "out" || name == ".git") continue;
    fs::copy(e.path(), to / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
}

// Configures with the build's preset into `build` and builds quorne.dll there.
::testing::AssertionResult build_dll(const WindowsBuild &b, const fs::path &source,
                                     const fs::path &build) {
  std::string out;
  const std::string configure = shell_quote(kCmake) + " -S " + shell_quote(source.string()) +
                                " --preset " + b.preset + " -B " + shell_quote(build.string()) +
                                " -DQUORNE_BUILD_TESTS=OFF";
  if (run_command(configure, out) != 0)
    return ::testing::AssertionFailure() << configure << ":\n" << out;
  const std::string compile =
      shell_quote(kCmake) + " --build " + shell_quote(build.string()) + " --target quorne -j 2";
  if (run_command(compile, out) != 0)
    return ::testing::AssertionFailure() << compile << ":\n" << out;
  return ::testing::AssertionSuccess();
}

class ReproducibleBuild : public testing::TestWithParam<WindowsBuild> {};

TEST_P(ReproducibleBuild, TwoCleanBuildsInOtherFoldersGiveTheSameDll) {
  const WindowsBuild &b = GetParam();
  TempFolder temp;
  ASSERT_FALSE(temp.path.empty()) << "cannot make a temporary folder";
  const fs::path copy = temp.path / "a" / "longer" / "path" / "to" / "quorne";
  copy_sources(kSource, copy);
  const fs::path first = temp.path / "first";
  const fs::path second = temp.path / "second" / "build" / b.arch;

  ASSERT_TRUE(build_dll(b, kSource, first));
  ASSERT_TRUE(build_dll(b, copy, second));

  const fs::path dll_first = first / "bin" / "quorne.dll";
  const fs::path dll_second = second / "bin" / "quorne.dll";
  const std::string sum = sha256_of(dll_first);
  ASSERT_EQ(sum.size(), 64u) << sum;
  EXPECT_EQ(sha256_of(dll_second), sum) << "builds in " << first << " and " << second << " differ";
  EXPECT_EQ(sha256_of(b.dir / "bin" / "quorne.dll"), sum)
      << "the " << b.preset << " preset's quorne.dll differs from a clean build of these sources "
      << "(rebuild the " << b.preset << " preset)";

  // No folder of either build, sources or build, reaches the image.
  for (const fs::path &dll : {dll_first, dll_second}) {
    const std::string image = read_file(dll);
    ASSERT_FALSE(image.empty()) << dll;
    for (const fs::path &folder : {temp.path, kSource, b.dir})
      EXPECT_EQ(image.find(folder.string()), std::string::npos) << folder << " is named in " << dll;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, ReproducibleBuild,
                         testing::ValuesIn(quorne_test::windows_builds()), quorne_test::build_arch);

}  // namespace
