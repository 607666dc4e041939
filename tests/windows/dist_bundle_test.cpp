// The release bundles as a user unpacks them: dist/quorne-VERSION-win32.zip
// and -win64.zip each hold one folder with quorne.dll (the mingw or the
// mingw64 build's, with its two exports, its imports and its version
// resource), the user guide as Markdown with its
// picture and as one HTML page with the picture inside it and ids for its
// links, the administrator's README.txt with this version's release notes,
// the users' README.ja.txt, and SHA256SUMS, which sha256sum accepts for
// every other file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/windows/shell.h"

#include "tests/support/read_file.h"
#include "tests/windows/pe_resources.h"
#include "tests/windows/pe_tables.h"
#include "tests/windows/windows_builds.h"

namespace {

namespace fs = std::filesystem;
using quorne_test::read_file;
using quorne_test::run_command;
using quorne_test::shell_quote;
using quorne_test::WindowsBuild;
using Names = std::set<std::string>;

// Checks the finished release archives against the source tree and the build output they were made
// from. The fixture extracts a build's archive on the first request, keeps the outcome in a static
// map and hands each case the same paths, so the cases read one shared folder and must not change
// it. The archives have to exist beforehand, as nothing here makes them. The free functions turn
// raw file contents into comparable values: decoded pictures, a release-notes section, text with
// plain line ends and heading ids.
const fs::path kSource = QUORNE_SOURCE_DIR;
const fs::path kDist = QUORNE_DIST_DIR;

// The first line of VERSION without its line end, CR LF or LF. When the file has no line end,
// find_first_of gives npos and substr takes the whole text. Folder names, archive names and
// expected texts are built from this, so a stray CR would break them all.
std::string version() {
  const std::string text = read_file(kSource / "VERSION");
  return text.substr(0, text.find_first_of("\r\n"));
}

// Standard base64, padding required; false on any other character.
bool base64_decode(const std::string &in, std::string &out) {
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Each group of four characters carries up to three bytes, so another length means missing
  // padding. Empty input passes and decodes to nothing.
  if (in.size() % 4) return false;
  out.clear();
  for (size_t i = 0; i < in.size(); i += 4) {
    unsigned v = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; k++) {
      const char c = in[i + k];
      // Padding counts only in the last group and only as its third or fourth character. It still
      // shifts v by six bits, so the bytes stay at the same positions. For "TQ==", T is 19 and Q
      // is 16, v becomes 19 * 64 + 16 = 1232 and then 1232 << 12, whose top byte is 77, the letter
      // M.
      if (c == '=' && i + 4 == in.size() && k >= 2) {
        pad++;
        v <<= 6;
        continue;
      }
      const size_t d = alphabet.find(c);
      // The check on pad refuses a letter after padding, as in "TQ=A".
      if (d == std::string::npos || pad) return false;
      v = v << 6 | static_cast<unsigned>(d);
    }
    out += static_cast<char>(v >> 16 & 0xff);
    // One padding character drops the last byte of the group, two drop the last two.
    if (pad < 2) out += static_cast<char>(v >> 8 & 0xff);
    if (pad < 1) out += static_cast<char>(v & 0xff);
  }
  return true;
}

// One bundle, unpacked into a temporary folder.
struct Unpacked {
  // An empty temp means that no temporary folder could be made; zip and folder are then empty too.
  fs::path temp, zip, folder;
  // Starts as a failure, so an unpacking that never ran cannot pass for one that succeeded.
  int status = -1;
  std::string output;
};

// Each build's bundle, for a case of its build.
class DistBundle : public testing::TestWithParam<WindowsBuild> {
 protected:
  // Each bundle is unpacked once for the suite, removed at its end.
  static void TearDownTestSuite() {
    // With an error code remove_all reports a failure instead of throwing, so one folder that
    // cannot be removed does not keep the others from being tried.
    std::error_code ignored;
    for (const auto &[arch, u] : unpacked_)
      if (!u.temp.empty()) fs::remove_all(u.temp, ignored);
    unpacked_.clear();
  }
  void SetUp() override {
    // The checks below run from the earliest cause to the latest, so the first message names the
    // real trouble: no folder, no archive, then a failed extraction. A fatal failure in SetUp
    // keeps the test body from running.
    const Unpacked &u = unpack(GetParam().arch);
    temp_ = u.temp;
    zip_ = u.zip;
    folder_ = u.folder;
    ASSERT_FALSE(temp_.empty()) << "cannot make a temporary folder";
    ASSERT_TRUE(fs::exists(zip_)) << zip_ << " is missing: run ./quorne dist";
    ASSERT_EQ(u.status, 0) << "cannot unpack " << zip_ << ":\n" << u.output;
  }

  static const Unpacked &unpack(const std::string &arch) {
    const auto found = unpacked_.find(arch);
    if (found != unpacked_.end()) return found->second;
    // The entry goes into the map before the work starts, so a failed attempt is remembered as
    // well and later cases report it without trying again. References into a std::map stay valid
    // when other builds are added, which lets callers hold the result.
    Unpacked &u = unpacked_[arch];
    const char *tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp writes the folder's name over the six X characters
    // in place, so the pattern has to be a writable string.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorne-bundle-XXXXXX";
    if (!mkdtemp(pattern.data())) return u;
    u.temp = pattern;
    const std::string name = "quorne-" + version() + "-" + arch;
    u.zip = kDist / (name + ".zip");
    // The archive is extracted into the current folder, hence the cd; joined by &&, a failed cd
    // gives a nonzero status and nothing is extracted elsewhere. The output is kept for SetUp's
    // message.
    u.status =
        run_command("cd " + shell_quote(u.temp.string()) + " && " + shell_quote(QUORNE_CMAKE) +
                        " -E tar xf " + shell_quote(u.zip.string()),
                    u.output);
    u.folder = u.temp / name;
    return u;
  }

  fs::path temp_, zip_, folder_;
  static std::map<std::string, Unpacked> unpacked_;
};

std::map<std::string, Unpacked> DistBundle::unpacked_;

TEST_P(DistBundle, HoldsOneFolderWithTheDllTheGuideAndTheirSums) {
  // Paths are taken relative to the temporary folder, not the bundle's own, so a file lying beside
  // the one expected folder, or a folder with the wrong name, breaks the comparison.
  Names found;
  for (const auto &e : fs::recursive_directory_iterator(temp_))
    if (!e.is_directory()) found.insert(fs::relative(e.path(), temp_).generic_string());
  const std::string folder = "quorne-" + version() + "-" + GetParam().arch + "/";
  EXPECT_EQ(found, (Names{folder + "quorne.dll", folder + "guide.ja.md", folder + "guide.ja.html",
                          folder + "six_holes.ja.png", folder + "README.txt",
                          folder + "README.ja.txt", folder + "SHA256SUMS"}));
}

TEST_P(DistBundle, SumsMatchEveryOtherFile) {
  const std::string sums = read_file(folder_ / "SHA256SUMS");
  Names listed;
  std::istringstream lines(sums);
  for (std::string line; std::getline(lines, line);) {
    // Lower-case hex digits, two spaces and the name, which is group 1. regex_match needs the
    // whole line to fit, so a blank line fails too.
    const std::regex form("^[0-9a-f]{64}  (.+)$");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, form)) << "SHA256SUMS line: " << line;
    EXPECT_TRUE(listed.insert(m[1]).second) << m[1] << " listed twice";
  }
  // SHA256SUMS is absent from this set because a file cannot list its own sum.
  EXPECT_EQ(listed, (Names{"quorne.dll", "guide.ja.md", "guide.ja.html", "six_holes.ja.png",
                           "README.txt", "README.ja.txt"}));
  std::string out;
  // The listed names are relative, so sha256sum has to run inside the folder. With --strict a
  // badly formed line is a failure and not just a warning.
  EXPECT_EQ(
      run_command(
          "cd " + shell_quote(folder_.string()) + " && sha256sum --check --strict SHA256SUMS", out),
      0)
      << out;
}

TEST_P(DistBundle, DllIsTheTestedOneWithItsTablesAndVersion) {
  // Comparing the bytes ties the bundle to the build: what holds for the DLL in the build's bin
  // folder holds for the one shipped.
  const std::string dll = read_file(folder_ / "quorne.dll");
  EXPECT_EQ(dll, read_file(GetParam().dir / "bin" / "quorne.dll"))
      << "the bundle's quorne.dll is not the one the " << GetParam().preset
      << " build made and tested";

  quorne_test::PeTables t;
  std::string output;
  ASSERT_TRUE(
      quorne_test::read_pe_tables(QUORNE_OBJDUMP, (folder_ / "quorne.dll").string(), t, output))
      << output;
  EXPECT_EQ(t.format, GetParam().format);
  EXPECT_EQ(t.exports, (Names{"ufusr", "ufusr_ask_unload"}));
  EXPECT_EQ(t.export_address_count, 2);
  Names dlls;
  for (const auto &[name, ops] : t.imports) dlls.insert(name);
  EXPECT_EQ(dlls, (Names{"libufun.dll", "libugopenint.dll", "KERNEL32.dll", "msvcrt.dll"}));
  for (const std::string host : {"libufun", "libugopenint"}) {
    const Names listed = quorne_test::def_exports(read_file(kSource / "host" / (host + ".def")));
    // Indexing gives an empty set for a DLL that is not imported, and this loop would then check
    // nothing; the comparison of the DLL names above catches that case.
    for (const auto &op : t.imports[host + ".dll"])
      EXPECT_EQ(listed.count(op), 1u) << op << " imported from " << host << ".dll";
  }

  quorne_test::VersionInfo v;
  std::string error;
  ASSERT_TRUE(quorne_test::read_version_info(dll, v, error)) << error;
  EXPECT_EQ(v.strings["FileVersion"], version());
  EXPECT_EQ(v.strings["ProductVersion"], version());
  EXPECT_EQ(v.strings["ProductName"], QUORNE_PRODUCT_NAME);
}

// The release notes' section for a version: the lines under "## VERSION"
// up to the next section, without the blank lines around them.
std::string release_notes_for(const std::string &notes, const std::string &v) {
  // The line ends on both sides make the heading match whole: looking for 1.2.3 finds neither "##
  // 1.2.30" nor "### 1.2.3". The heading therefore needs a line before it.
  const std::string head = "\n## " + v + "\n";
  const size_t at = notes.find(head);
  if (at == std::string::npos) return "";
  std::string section = notes.substr(at + head.size());
  // A deeper heading such as "### Fixed" does not match and stays in the section. For the last
  // section find gives npos and the text runs to its end.
  section = section.substr(0, section.find("\n## "));
  const size_t b = section.find_first_not_of('\n'), e = section.find_last_not_of('\n');
  // For "\nabc\n\n" b is 1 and e is 3, so three characters are kept. A section of blank lines only
  // gives an empty string, the same as a missing one.
  return b == std::string::npos ? "" : section.substr(b, e - b + 1);
}

// Text as Notepad gets it: a UTF-8 byte-order mark and CRLF line ends only.
std::string notepad_text(const std::string &bytes) {
  const std::string bom = "\xEF\xBB\xBF";
  // The checks here are EXPECT because a fatal assertion cannot be used in a function that returns
  // a value. After a failure the text is still returned.
  EXPECT_EQ(bytes.rfind(bom, 0), 0u) << "no byte-order mark";
  std::string text;
  for (size_t i = bom.size(); i < bytes.size(); i++) {
    // The CR is dropped and the LF after it kept, so "a\r\nb" becomes "a\nb" and can be compared
    // with the project's own LF texts.
    if (bytes[i] == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "a CR alone at " << i;
      continue;
    }
    if (bytes[i] == '\n') {
      // The loop starts after the three bytes of the mark, so i - 1 is never below zero.
      EXPECT_EQ(bytes[i - 1], '\r') << "an LF alone at " << i;
    }
    text += bytes[i];
  }
  return text;
}

TEST_P(DistBundle, NotesNameTheVersionTheDllsBitsAndWhatChanged) {
  const std::string readme = notepad_text(read_file(folder_ / "README.txt"));
  const std::string ja = notepad_text(read_file(folder_ / "README.ja.txt"));
  const std::string bits = std::to_string(GetParam().bits);
  EXPECT_EQ(
      readme.rfind(
          "Quorne " + version() + " for " + bits + "-bit hosts (" + GetParam().arch + ")\n", 0),
      0u)
      << readme.substr(0, 80);
  EXPECT_NE(readme.find("This bundle holds the " + bits + "-bit quorne.dll."), std::string::npos);
  EXPECT_EQ(
      ja.rfind("はじめにお読みください\nクオルネ " + version() + "（" + bits + " ビット版）\n", 0),
      0u)
      << ja.substr(0, 80);
  EXPECT_NE(ja.find("このフォルダーの quorne.dll は " + bits + " ビット版です。"),
            std::string::npos);
  for (const std::string *text : {&readme, &ja}) {
    EXPECT_EQ(text->find('@'), std::string::npos) << "a placeholder left: " << *text;
    for (const char *zip : {"-win32.zip", "-win64.zip"})
      EXPECT_NE(text->find("quorne-" + version() + zip), std::string::npos) << zip;
  }
  const std::string changes =
      release_notes_for(read_file(kSource / "docs" / "release-notes.md"), version());
  // This has to be fatal: searching for an empty string succeeds at once, so the last check below
  // would pass without any notes.
  ASSERT_FALSE(changes.empty()) << "docs/release-notes.md has no section ## " << version();
  EXPECT_NE(readme.find("What changed in " + version() + "\n"), std::string::npos);
  EXPECT_NE(readme.find(changes), std::string::npos) << "README.txt lacks the release notes";
}

// GitHub's id for a heading: lower case, ASCII punctuation but - and _
// dropped, spaces as hyphens, other characters kept.
std::string github_id(const std::string &heading) {
  std::string id;
  for (const char c : heading) {
    // The character functions are undefined for negative values, which a plain char can hold for
    // bytes of 0x80 and up. Those bytes belong to UTF-8 sequences and are copied one by one, so
    // Japanese headings come through whole. "Step 2: Set-up" gives "step-2-set-up".
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80 || std::isalnum(u) || c == '-' || c == '_')
      id += u >= 0x80 ? c : static_cast<char>(std::tolower(u));
    else if (c == ' ')
      id += '-';
  }
  return id;
}

TEST_P(DistBundle, GuideIsTheProjectsAndItsPageStandsAlone) {
  const std::string markdown = read_file(kSource / "docs" / "guide.ja.md");
  const std::string png = read_file(kSource / "docs" / "six_holes.ja.png");
  ASSERT_FALSE(markdown.empty());
  EXPECT_EQ(read_file(folder_ / "guide.ja.md"), markdown);
  EXPECT_EQ(read_file(folder_ / "six_holes.ja.png"), png);

  const std::string html = read_file(folder_ / "guide.ja.html");
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  // Every picture inside the page, as the PNG itself; nothing fetched.
  // (Found by hand: std::regex recurses per character, and a picture is
  // tens of thousands of them.)
  const std::string img = "<img src=\"";
  int pictures = 0;
  // Moving on by one character after a match is enough to find the next tag, since the search text
  // cannot overlap itself.
  for (size_t at = 0; (at = html.find(img, at)) != std::string::npos; at++) {
    const size_t start = at + img.size(), close = html.find('"', start);
    ASSERT_NE(close, std::string::npos);
    const std::string src = html.substr(start, close - start);
    const std::string prefix = "data:image/png;base64,";
    ASSERT_EQ(src.rfind(prefix, 0), 0u) << "a picture outside the page: " << src.substr(0, 80);
    std::string data;
    ASSERT_TRUE(base64_decode(src.substr(prefix.size()), data));
    EXPECT_EQ(data, png);
    pictures++;
  }
  EXPECT_EQ(pictures, 1);
  for (const char *outside : {"<link", "<script", "src=\"http", "href=\"http", "url("})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  // The page carries the guide's sections and tables.
  std::istringstream lines(markdown);
  int tables = 0;
  // Every heading has the id GitHub gives it, which the guide's links use.
  Names ids;
  for (std::string line; std::getline(lines, line);) {
    // The count of leading # characters is the heading's level. "## Title" gives 2, a space at
    // index 2 and the text "Title", so the page must hold an h2 with the id "title". An empty line
    // gives npos and is no heading.
    const size_t hashes = line.find_first_not_of('#');
    if (hashes >= 1 && hashes <= 6 && hashes != std::string::npos && line[hashes] == ' ') {
      const std::string tag = "h" + std::to_string(hashes), text = line.substr(hashes + 1);
      const std::string id = github_id(text);
      EXPECT_NE(html.find("<" + tag + " id=\"" + id + "\">" + text + "</" + tag + ">"),
                std::string::npos)
          << line;
      EXPECT_TRUE(ids.insert(id).second) << "two headings give the id " << id;
    }
    // The row under a table's header stands for the table, so each table counts once.
    if (line.rfind("|---", 0) == 0) tables++;
  }
  // Group 1 is the target without its #: "](#title)" gives "title". All headings are collected by
  // now, so a link may point forwards or backwards.
  const std::regex link("\\]\\(#([^)]+)\\)");
  for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), link);
       it != std::sregex_iterator(); ++it)
    EXPECT_EQ(ids.count((*it)[1].str()), 1u)
        << "the guide links to #" << (*it)[1] << ", no heading";
  // Each table in its own box, which scrolls on a narrow window.
  int html_tables = 0;
  for (size_t at = 0; (at = html.find("<div class=\"table\"><table>", at)) != std::string::npos;
       at++)
    html_tables++;
  // Without this, a guide and a page that both have no tables would agree at zero.
  EXPECT_GT(tables, 0);
  EXPECT_EQ(html_tables, tables);
  EXPECT_NE(html.find(".table { overflow-x: auto;"), std::string::npos);
}

// Every case runs once for each Windows build, and build_arch supplies the suffix of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Builds, DistBundle, testing::ValuesIn(quorne_test::windows_builds()),
                         quorne_test::build_arch);

}  // namespace
