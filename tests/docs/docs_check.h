// Checks of the README and docs/ against the tree they describe: every
// link resolves (a file, and a heading or id in it), and every file,
// folder, program, preset, command, flag and variable they name in code
// exists. Each check answers its findings as "FILE:LINE: what is wrong",
// so that a test can list them all at once.
#ifndef QUORNE_TESTS_DOCS_DOCS_CHECK_H
#define QUORNE_TESTS_DOCS_DOCS_CHECK_H

#include <map>
#include <set>
#include <string>
#include <vector>

namespace docs_check {

// A piece of code a document shows: an inline code span, or one line of a
// fenced block, with the place it stands at.
struct Code {
  std::string where;  // "docs/building.md:12"
  std::string text;
};

struct Document {
  std::string path;  // relative to the tree, e.g. "docs/testing.md"
  std::vector<std::string> lines;
};

// What the tree offers, gathered once.
struct Tree {
  std::string root;
  std::set<std::string> targets;                          // CMake targets
  std::map<std::string, std::set<std::string>> presets;   // kind -> names
  std::map<std::string, std::set<std::string>> commands;  // ./quorne's, -> their choices
  std::string runner_help;                                // quorne-sim --help
  std::string sources;  // every file but the documents, concatenated
};

// README.md and every Markdown file under docs/, of the tree at root.
std::vector<Document> read_documents(const std::string &root);
Tree read_tree(const std::string &root, const std::string &runner_help);

std::vector<Code> code_of(const Document &doc);
// The anchors of a Markdown file: its headings as GitHub makes them ids,
// and every id="..." it holds.
std::set<std::string> anchors_of(const Document &doc);

// Each answers its findings; *checked counts what it looked at.
std::vector<std::string> check_links(const Tree &tree, const Document &doc, int *checked);
std::vector<std::string> check_paths(const Tree &tree, const Code &code, int *checked);
std::vector<std::string> check_commands(const Tree &tree, const Code &code, int *checked);
std::vector<std::string> check_presets(const Tree &tree, const Code &code, int *checked);
std::vector<std::string> check_flags(const Tree &tree, const Code &code, int *checked);
std::vector<std::string> check_names(const Tree &tree, const Code &code, int *checked);

}  // namespace docs_check

#endif
