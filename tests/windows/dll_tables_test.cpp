// What the host loads: quorne.dll, a PE DLL of its build's bitness (32 or
// 64) exporting exactly ufusr and ufusr_ask_unload, undecorated, and
// importing only from the two host DLLs (each operation from the DLL
// host/*.def assigns it) and from the Windows system DLLs, no MinGW runtime
// beside it; carrying its version resource and no link time. And the
// simulated host DLLs serving that split. Every case for each Windows build.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/read_file.h"
#include "tests/windows/pe_resources.h"
#include "tests/windows/pe_tables.h"
#include "tests/windows/windows_builds.h"

namespace {

using quorne_test::WindowsBuild;
using Names = std::set<std::string>;

std::string read_text(const std::string &path) {
  std::optional<std::string> text = quorne_test::read_file_if(path);
  EXPECT_TRUE(text) << "cannot read " << path;
  return text.value_or(std::string());
}

Names def_of(const std::string &dll) {
  return quorne_test::def_exports(
      read_text(std::string(QUORNE_SOURCE_DIR) + "/host/" + dll + ".def"));
}

// A file of the build's bin/ folder.
std::string bin(const WindowsBuild &b, const std::string &file) {
  return (b.dir / "bin" / file).string();
}

quorne_test::PeTables tables_of(const WindowsBuild &b, const std::string &file) {
  quorne_test::PeTables t;
  std::string output;
  EXPECT_TRUE(quorne_test::read_pe_tables(QUORNE_OBJDUMP, bin(b, file), t, output))
      << "objdump -p " << bin(b, file) << " failed (build the " << b.preset << " preset first):\n"
      << output;
  return t;
}

std::string listing(const Names &names) {
  std::string out;
  for (const auto &n : names) out += " " + n;
  return out;
}

class QuorneDll : public testing::TestWithParam<WindowsBuild> {};

TEST_P(QuorneDll, IsADllOfItsBitnessExportingExactlyTheTwoEntryPoints) {
  const auto t = tables_of(GetParam(), "quorne.dll");
  EXPECT_EQ(t.format, GetParam().format);
  EXPECT_EQ(t.exports, (Names{"ufusr", "ufusr_ask_unload"})) << listing(t.exports);
  // No further entry reachable by ordinal alone.
  EXPECT_EQ(t.export_address_count, 2);
}

TEST_P(QuorneDll, ImportsOnlyTheHostDllsAndWindowsItself) {
  const auto t = tables_of(GetParam(), "quorne.dll");
  Names dlls;
  for (const auto &[dll, names] : t.imports) dlls.insert(dll);
  EXPECT_EQ(dlls, (Names{"libufun.dll", "libugopenint.dll", "KERNEL32.dll", "msvcrt.dll"}))
      << listing(dlls);
}

TEST_P(QuorneDll, TakesEachHostOperationFromItsOwnDll) {
  const auto t = tables_of(GetParam(), "quorne.dll");
  for (const std::string dll : {"libufun", "libugopenint"}) {
    const Names listed = def_of(dll);
    const auto found = t.imports.find(dll + ".dll");
    ASSERT_NE(found, t.imports.end()) << "nothing imported from " << dll << ".dll";
    EXPECT_FALSE(found->second.empty());
    for (const auto &name : found->second)
      EXPECT_EQ(listed.count(name), 1u) << name << " is imported from " << dll
                                        << ".dll, which host/" << dll << ".def does not list";
  }
  // The calls every run makes, from the DLL the split names.
  EXPECT_EQ(t.imports.at("libufun.dll").count("UF_initialize"), 1u);
  EXPECT_EQ(t.imports.at("libugopenint.dll").count("uc1616"), 1u);
}

// The project's one version, MAJOR.MINOR.PATCH, as the file VERSION holds it.
std::string project_version() {
  std::string text = read_text(std::string(QUORNE_SOURCE_DIR) + "/VERSION");
  return text.substr(0, text.find_first_of("\r\n"));
}

TEST_P(QuorneDll, CarriesItsVersionResource) {
  quorne_test::VersionInfo v;
  std::string error;
  ASSERT_TRUE(quorne_test::read_version_info(read_text(bin(GetParam(), "quorne.dll")), v, error))
      << error;
  const std::string version = project_version();
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(version.c_str(), "%u.%u.%u", &major, &minor, &patch), 3) << version;

  EXPECT_EQ(v.signature, 0xfeef04bdu);
  for (const uint16_t *numbers : {v.file_version, v.product_version}) {
    EXPECT_EQ(numbers[0], major);
    EXPECT_EQ(numbers[1], minor);
    EXPECT_EQ(numbers[2], patch);
    EXPECT_EQ(numbers[3], 0);
  }
  EXPECT_EQ(v.file_type, 2u);      // a DLL
  EXPECT_EQ(v.file_os, 0x40004u);  // VOS_NT_WINDOWS32, which 64-bit DLLs carry too
  EXPECT_EQ(v.file_flags, 0u);     // a release: no debug, patched or private flag
  EXPECT_EQ(v.language, 0x411);    // Japanese, as the texts
  EXPECT_EQ(v.table, "041104b0");  // Japanese, UTF-16
  EXPECT_EQ(v.translations, std::vector<uint32_t>{0x04b00411});
  const std::map<std::string, std::string> expected = {
      {"CompanyName", QUORNE_COMPANY_NAME},
      {"ProductName", QUORNE_PRODUCT_NAME},
      {"FileDescription", QUORNE_FILE_DESCRIPTION},
      {"FileVersion", version},
      {"ProductVersion", version},
      {"LegalCopyright", QUORNE_COPYRIGHT},
      {"InternalName", "quorne"},
      {"OriginalFilename", "quorne.dll"},
  };
  EXPECT_EQ(v.strings, expected);
}

// Two builds of the same sources must give the same bytes: no time stamp
// in the file header, the export directory or the resource directory.
TEST_P(QuorneDll, CarriesNoBuildTime) {
  quorne_test::PeStamps s;
  std::string error;
  ASSERT_TRUE(quorne_test::read_pe_stamps(read_text(bin(GetParam(), "quorne.dll")), s, error))
      << error;
  EXPECT_EQ(s.link_time, 0u);
  EXPECT_EQ(s.export_time, 0u);
  EXPECT_EQ(s.resource_time, 0u);
}

// The simulated host serves the split: each DLL exports every operation its
// .def lists and none of the other DLL's.
class SimulatedHostDlls : public testing::TestWithParam<WindowsBuild> {};

TEST_P(SimulatedHostDlls, ExportTheirShareOfTheHostOperations) {
  const Names ufun = def_of("libufun"), ugopenint = def_of("libugopenint");
  const auto f = tables_of(GetParam(), "libufun.dll"),
             u = tables_of(GetParam(), "libugopenint.dll");
  EXPECT_EQ(f.format, GetParam().format);
  EXPECT_EQ(u.format, GetParam().format);
  for (const auto &name : ufun) {
    EXPECT_EQ(f.exports.count(name), 1u) << "libufun.dll lacks " << name;
    EXPECT_EQ(u.exports.count(name), 0u) << "libugopenint.dll exports " << name;
  }
  for (const auto &name : ugopenint) {
    EXPECT_EQ(u.exports.count(name), 1u) << "libugopenint.dll lacks " << name;
    EXPECT_EQ(f.exports.count(name), 0u) << "libufun.dll exports " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, QuorneDll, testing::ValuesIn(quorne_test::windows_builds()),
                         quorne_test::build_arch);
INSTANTIATE_TEST_SUITE_P(Builds, SimulatedHostDlls,
                         testing::ValuesIn(quorne_test::windows_builds()), quorne_test::build_arch);

}  // namespace
