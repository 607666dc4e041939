// Reading what `objdump -p` says of a PE file: its format, the names it
// exports, the DLLs it imports from and what it takes from each; and the
// names a module-definition (.def) file exports.
#ifndef QUORNE_TESTS_WINDOWS_PE_TABLES_H
#define QUORNE_TESTS_WINDOWS_PE_TABLES_H

#include <map>
#include <set>
#include <string>

namespace quorne_test {

struct PeTables {
  std::string format;                                    // "pei-i386" for a 32-bit PE file
  int export_address_count = -1;                         // entries of the export address table
  std::set<std::string> exports;                         // exported names
  std::map<std::string, std::set<std::string>> imports;  // DLL -> names
};

// Parses objdump -p output.
PeTables parse_objdump(const std::string &text);

// Runs `objdump -p file` and parses it; output holds the raw text or the
// reason it could not be run.
bool read_pe_tables(const std::string &objdump, const std::string &file, PeTables &tables,
                    std::string &output);

// The names after EXPORTS in a .def file (comments and attributes dropped).
std::set<std::string> def_exports(const std::string &text);

}  // namespace quorne_test

#endif
