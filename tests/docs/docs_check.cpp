// The documents' checks. Code is found as Markdown has it (inline spans,
// fenced blocks); a name is taken for a path when it holds a slash, for a
// program when it ends in _test or starts with fuzz_, for a variable when it
// starts with QUORNE_. Placeholders in capitals (NAME, VERSION, FILE...)
// stand for what the reader chooses, and what builds and bundles make
// (build/, dist/) is not in the tree: those are left alone, but for the
// programs of build/PRESET/bin/, whose preset and target must exist.
#include "tests/docs/docs_check.h"
#include "tests/support/read_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace docs_check {
namespace {

// Line i of the document is element i-1, which the findings' line numbers rest on. The text
// "a\n\nb\n" gives "a", "" and "b": an empty line keeps its place, a final newline adds none, and
// an empty text gives no lines.
std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs of white space count as one separator, so no word is ever empty.
std::vector<std::string> words_of(const std::string &text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// compare stops at the end of a shorter s, so a string shorter than the prefix answers false and
// nothing is read past its end.
bool starts_with(const std::string &s, const std::string &prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Words a document uses for what the reader fills in.
bool has_placeholder(const std::string &s) {
  // The capitals must stand apart from other letters, while digits, _, / and . may touch them:
  // "path/to/NAME.json" holds a placeholder, "FILENAME" does not.
  static const std::regex placeholder(
      "(^|[^A-Za-z])(NAME|VERSION|N|FILE|DIR|PART|PRESET|SET|ARCH|TARGET|SCENARIO|A|B|X)"
      "([^A-Za-z]|$)");
  return std::regex_search(s, placeholder);
}

bool is_fence(const std::string &line) {
  // Spaces before the marks and a language after them are both accepted, so "  ```sh" is a fence.
  // A blank line has no first character and is refused before compare is reached.
  size_t i = line.find_first_not_of(' ');
  return i != std::string::npos &&
         (line.compare(i, 3, "```") == 0 || line.compare(i, 3, "~~~") == 0);
}

// GitHub's id for a heading: lower case, spaces to hyphens, ASCII
// punctuation but - and _ dropped, other characters kept.
std::string slug(const std::string &heading) {
  std::string s;
  for (unsigned char c : heading) {
    // The byte is taken as unsigned because isalnum and tolower are undefined for negative values.
    // Bytes from 0x80 up go through unchanged, which keeps UTF-8 characters whole. "The part
    // (`x`)" becomes "the-part-x".
    if (c >= 0x80 || std::isalnum(c) || c == '-' || c == '_')
      s += static_cast<char>(c >= 0x80 ? c : std::tolower(c));
    else if (c == ' ')
      s += '-';
  }
  return s;
}

// A word of code cleared of the prose's punctuation around it.
std::string trimmed(std::string w) {
  while (!w.empty() && std::string("([{\"'").find(w.front()) != std::string::npos) w.erase(0, 1);
  // One full stop at the end belongs to the sentence and goes, but a word ending in two or more
  // dots keeps them, so that check_paths can still recognise "table/..." as an ellipsis.
  while (!w.empty() && std::string(")]}\"',;:.").find(w.back()) != std::string::npos &&
         !(w.size() >= 2 && w.compare(w.size() - 2, 2, "..") == 0))
    w.pop_back();
  return w;
}

// Whether some file of the folder matches a name with one * in it.
bool glob_matches(const fs::path &folder, const std::string &pattern) {
  const size_t star = pattern.find('*');
  const std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
  // With an error code, a folder that does not exist gives an empty walk instead of an exception,
  // and the pattern then simply matches nothing.
  std::error_code ec;
  for (const auto &e : fs::directory_iterator(folder, ec)) {
    const std::string n = e.path().filename().string();
    // The length is compared first so that head and tail cannot share characters: "ab*ba" must not
    // match "aba". It also keeps the subtraction in the next comparison from going below zero.
    if (n.size() >= head.size() + tail.size() && starts_with(n, head) &&
        n.compare(n.size() - tail.size(), tail.size(), tail) == 0)
      return true;
  }
  return false;
}

}  // namespace

// README.md comes first, then the rest by path. The paths are kept relative to root with forward
// slashes, since they serve both as the start of each finding and as the base for resolving links.
std::vector<Document> read_documents(const std::string &root) {
  std::vector<Document> docs;
  docs.push_back({"README.md", split_lines(quorne_test::read_file(fs::path(root) / "README.md"))});
  std::vector<std::string> found;
  for (const auto &e : fs::recursive_directory_iterator(fs::path(root) / "docs"))
    if (e.is_regular_file() && e.path().extension() == ".md")
      found.push_back(fs::relative(e.path(), root).generic_string());
  // A directory walk has no fixed order; sorting makes the findings come out the same on every
  // run.
  std::sort(found.begin(), found.end());
  for (const std::string &f : found)
    docs.push_back({f, split_lines(quorne_test::read_file(fs::path(root) / f))});
  return docs;
}

// One walk over the tree collects the sources' text and the CMake targets; the presets and the
// commands are then read from the two files that define them. The checks look names up in the
// result, and go back to the disk only for paths, linked documents and scripts.
Tree read_tree(const std::string &root, const std::string &runner_help) {
  Tree t;
  t.root = root;
  t.runner_help = runner_help;
  // A test program may be made by quorne_add_gtest (tests/CMakeLists.txt).
  static const std::regex target(
      R"((add_executable|add_library|quorne_add_gtest)\(\s*([A-Za-z0-9_.-]+))");
  // The loop holds the iterator itself, not a range-for, because the walk has to be told not to
  // enter a folder.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path rel = fs::relative(it->path(), root);
    const std::string first = rel.begin()->string();
    // Only the first part of the path is compared, so these names are skipped at the top of the
    // tree and a deeper folder called build is still read.
    if (it->is_directory() && (first == "build" || first == "dist" || first == ".git")) {
      it.disable_recursion_pending();
      continue;
    }
    // The documents are kept out of sources; otherwise a variable named only in a document would
    // count as used by the tree.
    if (!it->is_regular_file() || first == "docs" || rel == "README.md") continue;
    // Files above 1 MiB (1048576 bytes) add neither text nor targets.
    if (it->file_size() > (1u << 20)) continue;
    const std::string text = quorne_test::read_file(it->path());
    t.sources += text;
    // The newline keeps the last word of one file from running into the first word of the next and
    // making a name that neither holds.
    t.sources += '\n';
    const std::string name = rel.filename().string();
    if (name == "CMakeLists.txt" || rel.extension() == ".cmake")
      for (std::sregex_iterator m(text.begin(), text.end(), target), end; m != end; ++m)
        t.targets.insert((*m)[2]);
  }
  const nlohmann::json presets =
      nlohmann::json::parse(quorne_test::read_file(fs::path(root) / "CMakePresets.json"));
  // A kind the file does not have gives an empty array and no entry in t.presets. Hidden presets
  // are left out because CMake does not let them be used by name on the command line, so a
  // document that shows one is wrong.
  for (const char *kind : {"configurePresets", "buildPresets", "testPresets", "workflowPresets"})
    for (const auto &p : presets.value(kind, nlohmann::json::array()))
      if (!p.value("hidden", false)) t.presets[kind].insert(p.at("name").get<std::string>());
  // ./quorne's usage lines: "#   ./quorne CMD [a|b]  what it does".
  static const std::regex usage(R"(^#\s+\./quorne\s+(\S+)(\s+\[([a-z|]+)\])?)");
  // For "#   ./quorne check [format|tidy]" the first group is "check" and the third "format|tidy".
  for (const std::string &line : split_lines(quorne_test::read_file(fs::path(root) / "quorne"))) {
    std::smatch m;
    if (!std::regex_search(line, m, usage)) continue;
    // The lookup itself creates the entry, so a command without choices is known with an empty
    // set, which check_commands reads as nothing more to check. A command on several usage lines
    // gathers the choices of all of them.
    std::set<std::string> &choices = t.commands[m[1]];
    // When the line has no brackets the group is an empty string and the loop adds nothing.
    std::stringstream alternatives(m[3].str());
    for (std::string c; std::getline(alternatives, c, '|');) choices.insert(c);
  }
  return t;
}

std::vector<Code> code_of(const Document &doc) {
  std::vector<Code> code;
  bool fenced = false;
  for (size_t i = 0; i < doc.lines.size(); i++) {
    const std::string &line = doc.lines[i];
    const std::string where = doc.path + ":" + std::to_string(i + 1);
    // The fence lines only switch the state and are not code themselves. A fence left open makes
    // the rest of the document code.
    if (is_fence(line)) {
      fenced = !fenced;
      continue;
    }
    if (fenced) {
      code.push_back({where, line});
      continue;
    }
    // Backticks are paired from left to right within the line. In "`a` and `b`" the pair 0 and 2
    // gives "a", and the search goes on behind it to the backtick at 8. One without a partner ends
    // the line's search.
    for (size_t open = line.find('`'); open != std::string::npos;) {
      const size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      code.push_back({where, line.substr(open + 1, close - open - 1)});
      open = line.find('`', close + 1);
    }
  }
  return code;
}

// check_links looks a link's anchor up in this set, so the names must be exactly those a reader's
// link would use.
std::set<std::string> anchors_of(const Document &doc) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  static const std::regex id(R"re(id="([^"]+)")re");
  bool fenced = false;
  for (const std::string &line : doc.lines) {
    // Fenced lines are passed over, since a shell comment such as "# build it" would otherwise
    // count as a heading.
    if (is_fence(line)) fenced = !fenced;
    if (fenced) continue;
    for (std::sregex_iterator m(line.begin(), line.end(), id), end; m != end; ++m)
      anchors.insert((*m)[1]);
    // The position of the first character other than # is the heading's level: 2 for "## Twice".
    // Level 0, a line of nothing but # (or an empty one), more than six, or no space behind them
    // is no heading.
    const size_t hashes = line.find_first_not_of('#');
    if (hashes == 0 || hashes == std::string::npos || hashes > 6 || line[hashes] != ' ') continue;
    const std::string s = slug(line.substr(hashes + 1));
    // The count before this heading decides its suffix: the first "Twice" is "twice", the second
    // "twice-1".
    const int n = seen[s]++;
    anchors.insert(n == 0 ? s : s + "-" + std::to_string(n));
  }
  return anchors;
}

// Targets are resolved against the folder of the document, as a Markdown viewer does. A finding
// about the file ends the work on that link, so one link gives at most one finding.
std::vector<std::string> check_links(const Tree &tree, const Document &doc, int *checked) {
  std::vector<std::string> found;
  static const std::regex inline_link(R"(\]\(([^)\s]+)(\s+"[^"]*")?\))");
  static const std::regex reference(R"(^\s*\[[^\]]+\]:\s*(\S+))");
  bool fenced = false;
  for (size_t i = 0; i < doc.lines.size(); i++) {
    const std::string &line = doc.lines[i];
    if (is_fence(line)) fenced = !fenced;
    if (fenced) continue;
    std::vector<std::string> targets;
    for (std::sregex_iterator m(line.begin(), line.end(), inline_link), end; m != end; ++m)
      targets.push_back((*m)[1]);
    std::smatch r;
    if (std::regex_search(line, r, reference)) targets.push_back(r[1]);
    for (const std::string &target : targets) {
      // Links to other sites and mail addresses are neither checked nor counted; the test needs no
      // network.
      if (target.find("://") != std::string::npos || starts_with(target, "mailto:")) continue;
      ++*checked;
      const std::string where = doc.path + ":" + std::to_string(i + 1) + ": link " + target;
      const size_t hash = target.find('#');
      // Without a # the position is npos and the whole target is the file. For "#here" the file is
      // empty, and the link points into the document itself.
      const std::string file = target.substr(0, hash);
      const fs::path base = fs::path(doc.path).parent_path();
      const std::string rel =
          file.empty() ? doc.path : (base / file).lexically_normal().generic_string();
      // The path is already normalised, so "../README.md" in docs/page.md has become "README.md".
      // One that still begins with "../" leaves the tree and is reported even if something exists
      // there.
      if (starts_with(rel, "../") || !fs::exists(fs::path(tree.root) / rel)) {
        found.push_back(where + ": no file " + rel);
        continue;
      }
      if (hash == std::string::npos) continue;
      const std::string anchor = target.substr(hash + 1);
      if (fs::path(rel).extension() != ".md") {
        found.push_back(where + ": an anchor in a file that is no Markdown");
        continue;
      }
      // The linked file is read again from the disk, the document itself included, so both kinds
      // of anchor take the same way.
      const Document linked{rel, split_lines(quorne_test::read_file(fs::path(tree.root) / rel))};
      if (!anchors_of(linked).count(anchor))
        found.push_back(where + ": no heading or id " + anchor + " in " + rel);
    }
  }
  return found;
}

std::vector<std::string> check_paths(const Tree &tree, const Code &code, int *checked) {
  std::vector<std::string> found;
  // A word with any other character, such as the colon of a URL or the | of a choice, is not taken
  // for a path, nor is one that begins with a slash.
  static const std::regex path_like(R"(^[A-Za-z0-9_.][A-Za-z0-9_.*+/-]*$)");
  for (const std::string &raw : words_of(code.text)) {
    std::string w = trimmed(raw);
    if (w.find('/') == std::string::npos || !std::regex_match(w, path_like)) continue;
    if (w.find("..") != std::string::npos && !starts_with(w, "../")) continue;  // "table/..."
    if (starts_with(w, "../") || w.find("//") != std::string::npos) continue;
    if (starts_with(w, "./")) w = w.substr(2);
    const std::string first = w.substr(0, w.find('/'));
    // A fresh tree has no build folder, so a program is checked by name against the presets and
    // the targets instead of on the disk. Other paths under build/ are passed over without being
    // counted.
    if (first == "build") {
      // build/PRESET/bin/PROGRAM: the preset and the program exist.
      static const std::regex program(R"(^build/([a-z0-9_-]+)/bin/([A-Za-z0-9_.-]+)$)");
      std::smatch m;
      if (!std::regex_match(w, m, program) || has_placeholder(w)) continue;
      ++*checked;
      std::string target = m[2];
      // A target's name in CMake has no file extension, so "x_test.exe" is looked up as "x_test".
      for (const char *ext : {".exe", ".dll", ".so"})
        if (target.size() > strlen(ext) &&
            target.compare(target.size() - strlen(ext), strlen(ext), ext) == 0)
          target.resize(target.size() - strlen(ext));
      // at() throws when the presets file offers no configure preset that is not hidden.
      const auto &configure = tree.presets.at("configurePresets");
      if (!configure.count(m[1]))
        found.push_back(code.where + ": " + w + ": no configure preset " + m[1].str());
      if (!tree.targets.count(target))
        found.push_back(code.where + ": " + w + ": no program " + target + " is built");
      continue;
    }
    if (first == "dist") continue;  // what ./quorne dist writes
    ++*checked;
    const fs::path p = fs::path(tree.root) / w;
    const bool exists = w.find('*') != std::string::npos
                            ? glob_matches(p.parent_path(), p.filename().string())
                            : fs::exists(p);
    // The placeholder excuses only a path that is missing. "path/to/NAME.json" is counted, not
    // found, and then let through.
    if (!exists && !has_placeholder(w)) found.push_back(code.where + ": no file or folder " + w);
  }
  return found;
}

// A finding about the command ends the work on it; the argument is looked at only for a known
// command that has choices.
std::vector<std::string> check_commands(const Tree &tree, const Code &code, int *checked) {
  std::vector<std::string> found;
  const std::vector<std::string> w = words_of(code.text);
  for (size_t i = 0; i < w.size(); i++) {
    if (w[i] != "./quorne" && w[i] != "quorne") continue;
    // The bare word is also used as a plain name, so it counts as the script only directly after
    // "sh".
    if (w[i] == "quorne" && (i == 0 || w[i - 1] != "sh")) continue;
    if (i + 1 >= w.size() || has_placeholder(w[i + 1])) continue;
    const std::string command = trimmed(w[i + 1]);
    // A # begins a shell comment, so the words after it are an explanation and not a command.
    if (command.empty() || command[0] == '#') continue;
    ++*checked;
    const auto known = tree.commands.find(command);
    if (known == tree.commands.end()) {
      found.push_back(code.where + ": ./quorne has no command " + command);
      continue;
    }
    if (known->second.empty() || i + 2 >= w.size()) continue;
    const std::string arg = trimmed(w[i + 2]);
    if (arg.empty() || arg[0] == '#' || has_placeholder(arg)) continue;
    if (!known->second.count(arg))
      found.push_back(code.where + ": ./quorne " + command + " takes no " + arg);
  }
  return found;
}

// The same preset name may exist in one kind and not in another, so the words before the option
// decide which list is asked.
std::vector<std::string> check_presets(const Tree &tree, const Code &code, int *checked) {
  std::vector<std::string> found;
  const std::vector<std::string> w = words_of(code.text);
  for (size_t i = 0; i + 1 < w.size(); i++) {
    if (w[i] != "--preset") continue;
    const std::string name = trimmed(w[i + 1]);
    if (has_placeholder(name)) continue;
    // The tool and its mode stand before the option: ctest, cmake --build...
    std::string kind = "configurePresets";
    // The walk goes back from the option and stops at the first word that decides. In "cmake
    // --preset default && cmake --build --preset default" the second option meets --build and asks
    // the build presets; the first meets cmake and stays with the configure presets.
    for (size_t j = i; j-- > 0 && kind == "configurePresets";) {
      if (w[j] == "ctest")
        kind = "testPresets";
      else if (w[j] == "--build")
        kind = "buildPresets";
      else if (w[j] == "--workflow")
        kind = "workflowPresets";
      else if (w[j] == "cmake" || w[j] == "&&")
        break;
    }
    ++*checked;
    const auto it = tree.presets.find(kind);
    // Cutting the 7 letters of "Presets" leaves the kind's name for the message:
    // "configurePresets" becomes "configure".
    if (it == tree.presets.end() || !it->second.count(name))
      found.push_back(code.where + ": no " + kind.substr(0, kind.size() - 7) + " preset " + name);
  }
  return found;
}

std::vector<std::string> check_flags(const Tree &tree, const Code &code, int *checked) {
  std::vector<std::string> found;
  // The program the flags belong to: quorne-sim (its --help says them), or a
  // script of ours (its text says them).
  std::string program, text;
  for (const std::string &raw : words_of(code.text)) {
    const std::string w = trimmed(raw);
    const std::string name = fs::path(w).filename().string();
    // Only the file name is compared, so the runner is recognised behind any folder, as in
    // build/default/bin/quorne-sim.
    if (name == "quorne-sim" || name == "quorne-sim.exe") {
      program = "quorne-sim";
      text = tree.runner_help;
      continue;
    }
    if (w == "&&" || w == "|" || w == ";") {
      program.clear();
      continue;
    }
    const std::string path = starts_with(w, "./") ? w.substr(2) : w;
    if ((starts_with(path, "scripts/") || starts_with(path, "bench/") || path == "quorne") &&
        fs::is_regular_file(fs::path(tree.root) / path)) {
      program = path;
      text = quorne_test::read_file(fs::path(tree.root) / path);
      continue;
    }
    // Flags before any known program belong to something else and are not checked, and a bare "--"
    // is no flag.
    if (program.empty() || !starts_with(w, "--") || w.size() < 3) continue;
    // "--json=x.json" is looked up as "--json".
    const std::string flag = w.substr(0, w.find('='));
    ++*checked;
    bool named = false;
    // The flag must stand in the text as a whole. A letter, digit or hyphen behind it means a
    // longer option, so "--list-all" does not vouch for "--list", and the search goes on to the
    // next place.
    for (size_t at = text.find(flag); at != std::string::npos && !named;
         at = text.find(flag, at + 1)) {
      const std::string after = text.substr(at + flag.size(), 1);
      named =
          after.empty() || !(std::isalnum(static_cast<unsigned char>(after[0])) || after[0] == '-');
    }
    if (!named) found.push_back(code.where + ": " + program + " has no option " + flag);
  }
  return found;
}

std::vector<std::string> check_names(const Tree &tree, const Code &code, int *checked) {
  std::vector<std::string> found;
  static const std::regex variable(R"(\bQUORNE_[A-Z0-9_]+\b)");
  for (std::sregex_iterator m(code.text.begin(), code.text.end(), variable), end; m != end; ++m) {
    ++*checked;
    const std::string v = (*m)[0];
    bool defined = false;
    // As with the flags, a longer name does not count: QUORNE_REAL in the sources does not define
    // QUORNE_REA. At the very end of the text a space stands in for the next character.
    for (size_t at = tree.sources.find(v); at != std::string::npos && !defined;
         at = tree.sources.find(v, at + 1)) {
      const char after = at + v.size() < tree.sources.size() ? tree.sources[at + v.size()] : ' ';
      defined = !(std::isupper(static_cast<unsigned char>(after)) ||
                  std::isdigit(static_cast<unsigned char>(after)) || after == '_');
    }
    if (!defined) found.push_back(code.where + ": no file of the tree uses " + v);
  }
  // The whole word must match, so "docs_check_test.cpp" or a path ending in a program's name is
  // not taken for a program here; paths are check_paths' part.
  static const std::regex program(R"(^([a-z][a-z0-9_]*_test|fuzz_[a-z0-9_]+)$)");
  for (const std::string &raw : words_of(code.text)) {
    const std::string w = trimmed(raw);
    if (!std::regex_match(w, program)) continue;
    ++*checked;
    if (!tree.targets.count(w)) found.push_back(code.where + ": no program " + w + " is built");
  }
  return found;
}

}  // namespace docs_check
