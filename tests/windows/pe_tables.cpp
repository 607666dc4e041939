// objdump -p prints the export table as
//   Number in:
//   	Export Address Table 		00000002
//   [Ordinal/Name Pointer] Table
//   	[   0] ufusr
// and each import as
//   	DLL Name: libufun.dll
//   	vma:  Hint/Ord Member-Name Bound-To
//   	1456e	    1  UF_CSYS_ask_wcs
// with an empty line closing each block.
#include "tests/windows/pe_tables.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace quorne_test {

namespace {

// Turns tool output and .def text into sets of names, line by line. parse_objdump is a small state
// machine: heading lines choose the block, and the lines after them are read by that block's
// rules. read_pe_tables runs the tool and hands it the captured text, while def_exports reads its
// own format separately. Both parsers rely on words to split at whitespace.
std::string trim(const std::string &s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string &s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

PeTables parse_objdump(const std::string &text) {
  PeTables t;
  enum class In { Nothing, NumberIn, ExportNames, ImportNames } in = In::Nothing;
  std::string dll;
  std::istringstream lines(text);
  for (std::string raw; std::getline(lines, raw);) {
    const std::string line = trim(raw);
    const size_t fmt = line.find("file format ");
    // Only the first format line counts; "x.dll: file format pei-i386" gives "pei-i386".
    if (fmt != std::string::npos && t.format.empty()) {
      t.format = trim(line.substr(fmt + 12));
      continue;
    }
    if (line.empty()) {
      // A blank line ends a name block, but the wait for the export address count goes on past it.
      if (in != In::NumberIn) in = In::Nothing;
      continue;
    }
    if (line == "Number in:") {
      in = In::NumberIn;
      continue;
    }
    if (line == "[Ordinal/Name Pointer] Table") {
      in = In::ExportNames;
      continue;
    }
    if (line.rfind("DLL Name: ", 0) == 0) {
      dll = trim(line.substr(10));
      // Creates the entry at once, so a DLL is listed even if no import line follows.
      t.imports[dll];
      in = In::ImportNames;
      continue;
    }
    switch (in) {
      case In::NumberIn:
        if (line.rfind("Export Address Table", 0) == 0) {
          const auto w = words(line);
          // The count is printed in hexadecimal: "00000010" means 16.
          t.export_address_count = static_cast<int>(std::stol(w.back(), nullptr, 16));
          in = In::Nothing;
        }
        break;
      case In::ExportNames: {
        const size_t close = line.find(']');
        // The name is what follows the bracket, so "[   0] ufusr" gives "ufusr"; lines without a
        // bracket are passed over.
        if (line[0] == '[' && close != std::string::npos)
          t.exports.insert(trim(line.substr(close + 1)));
        break;
      }
      case In::ImportNames: {
        if (line.rfind("vma:", 0) == 0) break;
        const auto w = words(line);
        // vma, hint, name; an import by ordinal has no name.
        if (w.size() >= 3)
          t.imports[dll].insert(w[2]);
        else
          t.imports[dll].insert("#" + w.back());
        break;
      }
      case In::Nothing:
        break;
    }
  }
  return t;
}

bool read_pe_tables(const std::string &objdump, const std::string &file, PeTables &tables,
                    std::string &output) {
  // Errors are merged into the same stream, so output also explains a failed run.
  const std::string command = "'" + objdump + "' -p '" + file + "' 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) {
    output = "cannot run " + command;
    return false;
  }
  output.clear();
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  // On a non-zero status tables stays untouched, and output keeps what was printed.
  if (status != 0) return false;
  tables = parse_objdump(output);
  return true;
}

std::set<std::string> def_exports(const std::string &text) {
  std::set<std::string> names;
  bool exports = false;
  std::istringstream lines(text);
  for (std::string raw; std::getline(lines, raw);) {
    // Cuts a comment off; without a ';' find gives npos and the whole line stays.
    std::string line = raw.substr(0, raw.find(';'));
    const auto w = words(line);
    if (w.empty()) continue;
    if (w[0] == "EXPORTS") {
      exports = true;
      continue;
    }
    // Another section's heading ends the export list, so its lines are not taken for names.
    if (w[0] == "LIBRARY" || w[0] == "NAME" || w[0] == "SECTIONS") {
      exports = false;
      continue;
    }
    // Keeps the public name only: "foo=bar @3" gives "foo".
    if (exports) names.insert(w[0].substr(0, w[0].find('=')));
  }
  return names;
}

}  // namespace quorne_test
