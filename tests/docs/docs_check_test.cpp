// The README and docs/ name only what exists: every link resolves, and
// every file, program, preset, ./quorne command, option and variable shown
// in their code is in the tree. Then the checks themselves, on a small
// tree with one of each mistake, so that a check that finds nothing is
// seen to be able to find something.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_scenario.h"
#include "tests/docs/docs_check.h"

namespace fs = std::filesystem;

namespace {

using Check = std::vector<std::string> (*)(const docs_check::Tree &, const docs_check::Code &,
                                           int *);

// The count goes with the findings so that a test can also ask for a least number of things looked
// at. Without it, a check that recognised nothing would pass with an empty list.
struct Findings {
  std::vector<std::string> all;
  int checked = 0;
};

// The same counter is handed to every call, so checked is the sum over all the documents.
Findings check_code(const docs_check::Tree &tree, const std::vector<docs_check::Document> &docs,
                    Check check) {
  Findings f;
  for (const auto &doc : docs)
    for (const auto &code : docs_check::code_of(doc))
      for (const std::string &s : check(tree, code, &f.checked)) f.all.push_back(s);
  return f;
}

std::string listed(const std::vector<std::string> &lines) {
  std::string s;
  for (const std::string &l : lines) s += "  " + l + "\n";
  return s;
}

// Both streams are joined, so the help is found whichever one the runner prints it to. A failing
// exit code is recorded with the error text, and the tests still go on with what was printed.
std::string runner_help() {
  const quorne_test::RunResult r = quorne_test::run_program({quorne_test::runner_path(), "--help"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out + r.err;
}

class TheDocuments : public testing::Test {
 protected:
  // The tree and the documents are read once for the whole suite, since this goes through every
  // source file and starts the runner. The tests only read them, so their order does not matter.
  static void SetUpTestSuite() {
    tree_ = new docs_check::Tree(docs_check::read_tree(quorne_test::source_dir(), runner_help()));
    docs_ = new std::vector<docs_check::Document>(
        docs_check::read_documents(quorne_test::source_dir()));
  }
  static void TearDownTestSuite() {
    delete tree_;
    delete docs_;
  }
  static docs_check::Tree *tree_;
  static std::vector<docs_check::Document> *docs_;
};
docs_check::Tree *TheDocuments::tree_ = nullptr;
std::vector<docs_check::Document> *TheDocuments::docs_ = nullptr;

TEST_F(TheDocuments, AreTheReadmeAndEveryMarkdownFileOfDocs) {
  // An assertion and not an expectation: the test stops here on too short a list, before front()
  // is asked of an empty one.
  ASSERT_GE(docs_->size(), 5u);
  EXPECT_EQ(docs_->front().path, "README.md");
  for (const char *doc :
       {"docs/architecture.md", "docs/building.md", "docs/testing.md", "docs/performance.md"}) {
    bool there = false;
    for (const auto &d : *docs_) there = there || d.path == doc;
    EXPECT_TRUE(there) << doc;
  }
}

TEST_F(TheDocuments, LinkOnlyToFilesAndHeadingsThatExist) {
  // check_links takes a whole document instead of a piece of code, so it cannot go through
  // check_code and the loop is written out.
  Findings f;
  for (const auto &doc : *docs_)
    for (const std::string &s : docs_check::check_links(*tree_, doc, &f.checked))
      f.all.push_back(s);
  EXPECT_TRUE(f.all.empty()) << listed(f.all);
  // The least count is far from exact on purpose: documents may lose a few links without breaking
  // the test.
  EXPECT_GE(f.checked, 10);
}

TEST_F(TheDocuments, NameOnlyFilesFoldersAndProgramsThatExist) {
  const Findings f = check_code(*tree_, *docs_, docs_check::check_paths);
  EXPECT_TRUE(f.all.empty()) << listed(f.all);
  EXPECT_GE(f.checked, 20);
}

TEST_F(TheDocuments, NameOnlyQuorneCommandsThatExist) {
  const Findings f = check_code(*tree_, *docs_, docs_check::check_commands);
  EXPECT_TRUE(f.all.empty()) << listed(f.all);
  EXPECT_GE(f.checked, 5);
}

TEST_F(TheDocuments, NameOnlyPresetsThatExist) {
  const Findings f = check_code(*tree_, *docs_, docs_check::check_presets);
  EXPECT_TRUE(f.all.empty()) << listed(f.all);
  EXPECT_GE(f.checked, 5);
}

TEST_F(TheDocuments, NameOnlyOptionsOurProgramsTake) {
  const Findings f = check_code(*tree_, *docs_, docs_check::check_flags);
  EXPECT_TRUE(f.all.empty()) << listed(f.all);
  EXPECT_GE(f.checked, 3);
}

TEST_F(TheDocuments, NameOnlyVariablesAndTestProgramsTheTreeDefines) {
  const Findings f = check_code(*tree_, *docs_, docs_check::check_names);
  EXPECT_TRUE(f.all.empty()) << listed(f.all);
  EXPECT_GE(f.checked, 3);
}

// --- the checks on a small tree of their own ---

void write(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, closed at the end of the statement, so the text is on the disk
  // before anything reads it. Binary mode keeps the newlines as written on every platform.
  std::ofstream(path, std::ios::binary) << text;
}

// The tree is built anew in a temporary folder for each test, so a page one test writes is not
// seen by another.
class ASmallTree : public testing::Test {
 protected:
  ASmallTree() {
    const fs::path r = dir_.path();
    write(r / "quorne",
          "#!/bin/sh\n# usage\n#   ./quorne build\n#   ./quorne check [format|tidy]\n"
          "set -eu\n# --fast is an option\n");
    // "base" is hidden, so showing it must be a mistake, and the file has no workflow presets,
    // which read_tree has to accept.
    write(r / "CMakePresets.json",
          R"({"configurePresets": [{"name": "base", "hidden": true}, {"name": "default"}],
              "buildPresets": [{"name": "default"}], "testPresets": [{"name": "default"}]})");
    // One program comes from each of the two calls that make test programs, and QUORNE_REAL is
    // defined here alone.
    write(r / "CMakeLists.txt",
          "add_executable(real_test a.cpp)\nset(QUORNE_REAL ON)\n"
          "quorne_add_gtest(made_test SOURCES a.cpp LIBS core)\n");
    write(r / "scripts/tool", "#!/bin/sh\n# tool [--list]\n");
    write(r / "src/a.cpp", "int a;\n");
    write(r / "README.md", "# Title\n");
    // This page holds the anchors the links aim at: a heading with code in it, two equal headings
    // and an explicit id.
    write(r / "docs/other.md",
          "# Other\n\n## The part (`x`)\n\n## Twice\n\n## Twice\n"
          "<a id=\"kept\"></a>\n");
    // The help is given as plain text, so these tests run no program.
    tree_ = docs_check::read_tree(r.string(), "usage: quorne-sim [--json FILE] SCENARIO\n");
  }

  // The findings of every check on one document's text.
  std::vector<std::string> findings(const std::string &text) {
    const docs_check::Document doc{"docs/page.md", {}};
    write(fs::path(dir_.path()) / doc.path, text);
    // The page is written and then found again through read_documents, so the walk over docs/ and
    // the splitting into lines are tested along with the checks.
    docs_check::Document read;
    for (const auto &d : docs_check::read_documents(dir_.path()))
      if (d.path == doc.path) read = d;
    std::vector<std::string> all;
    int checked = 0;
    for (const std::string &s : docs_check::check_links(tree_, read, &checked)) all.push_back(s);
    // All five share one signature, which lets them run from one list; every piece of the page
    // goes through each of them.
    for (Check c : {docs_check::check_paths, docs_check::check_commands, docs_check::check_presets,
                    docs_check::check_flags, docs_check::check_names})
      for (const auto &code : docs_check::code_of(read))
        for (const std::string &s : c(tree_, code, &checked)) all.push_back(s);
    return all;
  }

  quorne_test::TempDir dir_;
  docs_check::Tree tree_;
};

// These are the forms that must stay silent, among them what is not looked up at all: the outside
// link, the dist/ archive and the path with NAME in it.
TEST_F(ASmallTree, PassesWhatExists) {
  const std::vector<std::string> f = findings(
      "[o](other.md) [p](other.md#the-part-x) [t](other.md#twice-1) [k](other.md#kept)\n"
      "[r](../README.md#title) [w](https://example.org/x) [self](#here)\n\n## Here\n\n"
      "`src/a.cpp` `src/*.cpp` `src/` `build/default/bin/real_test` `dist/quorne-1.zip`\n"
      "`path/to/NAME.json` `./quorne build` `./quorne check tidy` `./quorne check`\n"
      "`cmake --preset default && cmake --build --preset default` `ctest --preset default`\n"
      "```sh\nquorne-sim --json x.json part.json\nscripts/tool --list\n```\n"
      "`QUORNE_REAL` `real_test` `made_test` `build/default/bin/made_test`\n");
  EXPECT_TRUE(f.empty()) << listed(f);
}

TEST_F(ASmallTree, FindsEachKindOfMistake) {
  const struct {
    const char *text;
    const char *finding;
  } cases[] = {
      {"[x](missing.md)", "docs/page.md:1: link missing.md: no file docs/missing.md"},
      {"[x](other.md#nowhere)", "no heading or id nowhere in docs/other.md"},
      {"[x](other.md#twice-2)", "no heading or id twice-2"},
      {"[x](#absent)", "no heading or id absent in docs/page.md"},
      {"`src/b.cpp`", "docs/page.md:1: no file or folder src/b.cpp"},
      {"`src/*.h`", "no file or folder src/*.h"},
      {"`build/default/bin/gone_test`", "no program gone_test is built"},
      {"`build/nightly/bin/real_test`", "no configure preset nightly"},
      {"`./quorne tests`", "./quorne has no command tests"},
      {"`./quorne check lint`", "./quorne check takes no lint"},
      {"`cmake --build --preset asan`", "no build preset asan"},
      {"`ctest --preset base`", "no test preset base"},
      {"`cmake --preset base`", "no configure preset base"},
      {"`quorne-sim --svg x.svg part.json`", "quorne-sim has no option --svg"},
      {"`scripts/tool --all`", "scripts/tool has no option --all"},
      {"`./quorne build --faster`", "quorne has no option --faster"},
      {"`QUORNE_GONE=1`", "no file of the tree uses QUORNE_GONE"},
      {"`QUORNE_REA`", "no file of the tree uses QUORNE_REA"},
      {"`gone_test`", "no program gone_test is built"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // Each case overwrites the same page.md, so only its own mistake is there to be found.
    const std::vector<std::string> f = findings(std::string(c.text) + "\n");
    // Exactly one finding is asked for: a second check that reported the same mistake would fail
    // the case as well.
    ASSERT_EQ(f.size(), 1u) << listed(f);
    // Most cases give only part of the message, so the finding is searched for the text instead of
    // compared with it.
    EXPECT_NE(f[0].find(c.finding), std::string::npos) << f[0];
  }
}

TEST_F(ASmallTree, ReadsNoCodeInsideAFenceAsALinkOrHeading) {
  const std::vector<std::string> f =
      findings("```\n[x](missing.md)\n# not a heading\n```\n[y](#not-a-heading)\n");
  ASSERT_EQ(f.size(), 1u) << listed(f);
  EXPECT_NE(f[0].find("docs/page.md:5: link #not-a-heading"), std::string::npos) << f[0];
}

}  // namespace
