// Loading a user-function module the way the host does: by file name, its
// entry points resolved by name, unloaded when it asks to be.
#ifndef QUORNE_SIM_RUNNER_MODULE_H
#define QUORNE_SIM_RUNNER_MODULE_H

#include <string>

namespace sim {

struct Module {
  void *handle = nullptr;
  std::string path;  // absolute
};

// The module's file name beside the running executable: quorne.so, or
// quorne.dll on Windows.
std::string default_module_path();

// Loads path; false with a message in error when it cannot.
bool load_module(const std::string &path, Module &m, std::string &error);
// The address of an exported function, nullptr (and a message) when absent.
void *module_entry(const Module &m, const char *name, std::string &error);
// Unloads; false with a message when the system refuses.
bool unload_module(Module &m, std::string &error);
// Whether the file is still mapped into the process (after an unload it
// must not be, unless something else holds it).
bool module_resident(const std::string &path);

}  // namespace sim

#endif
