// Which DLL serves which host operation is recorded once, in host/libufun.def
// and host/libugopenint.def. The headers must declare the same split:
// host/uf_ui.h the libugopenint operations, the other headers the libufun
// ones, every declared operation in exactly one .def.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/read_file.h"
#include "tests/windows/pe_tables.h"

namespace {

using Names = std::set<std::string>;

const std::string kHost = std::string(QUORNE_SOURCE_DIR) + "/host/";

std::string read_text(const std::string &path) {
  std::optional<std::string> text = quorne_test::read_file_if(path);
  EXPECT_TRUE(text) << "cannot read " << path;
  return text.value_or(std::string());
}

// The functions a header declares: comments, preprocessor lines and
// typedefs dropped, each remaining statement with a parenthesis names its
// function right before the first '('.
Names declared_functions(const std::string &header) {
  const std::string text = read_text(kHost + header);
  std::string code;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) i = text.size();
    } else if (text[i] == '#' && (i == 0 || text[i - 1] == '\n')) {
      while (i < text.size() && text[i] != '\n') {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        ++i;
      }
    } else {
      code += text[i++];
    }
  }
  Names names;
  std::string statement;
  int depth = 0;
  for (char c : code) {
    if (c == '{') ++depth;
    if (c == '}') --depth;
    if (c == '{' || c == '}') {
      // extern "C" { ... } opens and closes no statement of its own.
      if (statement.find("typedef") == std::string::npos) statement.clear();
      continue;
    }
    if (c == ';' && depth <= 1) {
      const bool is_typedef = statement.find("typedef") != std::string::npos;
      const size_t paren = statement.find('(');
      if (!is_typedef && paren != std::string::npos) {
        size_t end = paren;
        while (end > 0 && std::isspace(static_cast<unsigned char>(statement[end - 1]))) --end;
        size_t begin = end;
        while (begin > 0 && (std::isalnum(static_cast<unsigned char>(statement[begin - 1])) ||
                             statement[begin - 1] == '_'))
          --begin;
        names.insert(statement.substr(begin, end - begin));
      }
      statement.clear();
      continue;
    }
    statement += c;
  }
  return names;
}

std::string listing(const Names &names) {
  std::string out;
  for (const auto &n : names) out += " " + n;
  return out.empty() ? " (none)" : out;
}

Names minus(const Names &a, const Names &b) {
  Names out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
  return out;
}

TEST(HostSplit, HeadersDeclareWhatEachDefFileLists) {
  const Names ui = declared_functions("uf_ui.h");
  Names core;
  for (const char *h : {"uf.h", "uf_model.h", "uf_undo.h"}) {
    const Names n = declared_functions(h);
    core.insert(n.begin(), n.end());
  }
  const Names ufun_def = quorne_test::def_exports(read_text(kHost + "libufun.def"));
  const Names ugopenint_def = quorne_test::def_exports(read_text(kHost + "libugopenint.def"));

  // The operations every step relies on must be found at all, or the
  // comparisons below would hold for empty sets.
  EXPECT_TRUE(ui.count("uc1601") && ui.count("UF_UI_select_with_class_dialog")) << listing(ui);
  EXPECT_TRUE(core.count("UF_initialize") && core.count("UF_UNDO_set_mark")) << listing(core);

  EXPECT_EQ(ui, ugopenint_def) << "only in host/uf_ui.h:" << listing(minus(ui, ugopenint_def))
                               << "\nonly in libugopenint.def:"
                               << listing(minus(ugopenint_def, ui));
  EXPECT_EQ(core, ufun_def) << "only in the libufun headers:" << listing(minus(core, ufun_def))
                            << "\nonly in libufun.def:" << listing(minus(ufun_def, core));
}

TEST(HostSplit, InteractiveOperationsComeFromLibugopenintOnly) {
  const Names ufun_def = quorne_test::def_exports(read_text(kHost + "libufun.def"));
  const Names ugopenint_def = quorne_test::def_exports(read_text(kHost + "libugopenint.def"));
  ASSERT_FALSE(ugopenint_def.empty());
  for (const auto &name : ugopenint_def) {
    const bool interactive =
        name.rfind("UF_UI_", 0) == 0 || name == "uc1601" || name == "uc1608" || name == "uc1616";
    EXPECT_TRUE(interactive) << name << " is listed for libugopenint.dll";
    EXPECT_EQ(ufun_def.count(name), 0u) << name << " is listed for both DLLs";
  }
  for (const auto &name : ufun_def) {
    EXPECT_NE(name.rfind("UF_UI_", 0), 0u) << name << " is listed for libufun.dll";
  }
}

}  // namespace
