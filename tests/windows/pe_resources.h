// Reading a PE file's own bytes: the time stamps the linker may write into
// its headers, and its version resource (the VS_VERSIONINFO tree that
// Windows shows in a file's properties), parsed from the resource section.
#ifndef QUORNE_TESTS_WINDOWS_PE_RESOURCES_H
#define QUORNE_TESTS_WINDOWS_PE_RESOURCES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quorne_test {

struct PeStamps {
  uint32_t link_time = 0xffffffff;      // the file header's TimeDateStamp
  uint32_t export_time = 0xffffffff;    // the export directory's, when there is one
  uint32_t resource_time = 0xffffffff;  // the root resource directory's
};

struct VersionInfo {
  uint16_t language = 0;          // language id of the resource's entry
  uint32_t signature = 0;         // 0xFEEF04BD in a well-formed fixed part
  uint16_t file_version[4] = {};  // major, minor, patch, build
  uint16_t product_version[4] = {};
  uint32_t file_flags = 0;
  uint32_t file_os = 0;
  uint32_t file_type = 0;                      // 2 for a DLL
  std::string table;                           // the string table's key, e.g. "041104b0"
  std::map<std::string, std::string> strings;  // name -> value, UTF-8
  std::vector<uint32_t> translations;          // language | code page << 16
};

// Each answers false, with the reason in error, when the bytes are not a
// PE image or lack what is asked for.
bool read_pe_stamps(const std::string &bytes, PeStamps &stamps, std::string &error);
bool read_version_info(const std::string &bytes, VersionInfo &info, std::string &error);

}  // namespace quorne_test

#endif
