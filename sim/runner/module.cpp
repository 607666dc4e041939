// dlopen/dlsym/dlclose on Linux, LoadLibraryA/GetProcAddress/FreeLibrary on
// Windows: the two ways a host brings in a user function.
#include "sim/runner/module.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#endif

namespace sim {
namespace {

// Both load_module and module_resident pass their path through here, so the loader is asked for
// the same spelling each time. "." and ".." are folded by text alone, links left as they are:
// /a/./b/../m.so becomes /a/m.so. If the current directory cannot be had, path comes back
// unchanged.
std::string absolute_path(const std::string &path) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(std::filesystem::path(path), ec);
  return ec ? path : abs.lexically_normal().string();
}

#if defined(_WIN32)
std::string windows_error(const char *what) {
  return std::string(what) + " failed (Windows error " + std::to_string(GetLastError()) + ")";
}

// The machine a PE file is built for (its COFF header's IMAGE_FILE_MACHINE_*
// value), 0 when the file is no PE image.
unsigned pe_machine(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char dos[64] = {};
  if (!in.read(reinterpret_cast<char *>(dos), sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
    return 0;
  // The PE header's offset, lowest byte first: 80 00 00 00 in hex is 128. The top byte is widened
  // before its shift, which could overflow a signed int.
  const uint32_t at = dos[60] | dos[61] << 8 | dos[62] << 16 | uint32_t{dos[63]} << 24;
  unsigned char pe[6] = {};
  if (!in.seekg(at) || !in.read(reinterpret_cast<char *>(pe), sizeof pe) ||
      std::memcmp(pe, "PE\0\0", 4) != 0)
    return 0;
  // Low byte first again: 64 86 in hex gives 0x8664, IMAGE_FILE_MACHINE_AMD64.
  return pe[4] | pe[5] << 8;
}

const char *bitness(unsigned machine) {
  return machine == IMAGE_FILE_MACHINE_AMD64  ? "64-bit"
         : machine == IMAGE_FILE_MACHINE_I386 ? "32-bit"
                                              : nullptr;
}

// Why LoadLibraryA refused the module: Windows loads a DLL only into a
// process of its own bitness, as a 32-bit host refuses a 64-bit DLL; said
// in those words, since Windows' own is a bare error 193.
std::string load_error(const std::string &path) {
  // Taken before pe_machine opens the file, since that can overwrite the value GetLastError
  // returns.
  const std::string error = windows_error("LoadLibraryA");
#if defined(_WIN64)
  const unsigned own = IMAGE_FILE_MACHINE_AMD64;
#else
  const unsigned own = IMAGE_FILE_MACHINE_I386;
#endif
  const unsigned machine = pe_machine(path);
  const char *theirs = bitness(machine);
  // With an unreadable file, another machine or a matching bitness, the bitness explains nothing,
  // so the plain error stands.
  if (!theirs || machine == own) return error;
  return error + ": the module is a " + theirs + " DLL and this quorne-sim is a " + bitness(own) +
         " program, which can load only a " + bitness(own) + " DLL (take the " + theirs +
         " build's quorne-sim, or the " + bitness(own) + " quorne.dll)";
}
#endif

}  // namespace

std::string default_module_path() {
#if defined(_WIN32)
  char buf[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  std::filesystem::path exe(std::string(buf, n));
  return (exe.parent_path() / "quorne.dll").string();
#else
  char buf[PATH_MAX + 1] = {};
  // readlink writes no terminating null, so its count gives the length. On failure "." has an
  // empty parent, which leaves plain "quorne.so".
  const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
  std::filesystem::path exe(n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("."));
  return (exe.parent_path() / "quorne.so").string();
#endif
}

bool load_module(const std::string &path, Module &m, std::string &error) {
  m.path = absolute_path(path);
  if (!std::filesystem::exists(m.path)) {
    error = "no module file " + path;
    return false;
  }
#if defined(_WIN32)
  m.handle = reinterpret_cast<void *>(LoadLibraryA(m.path.c_str()));
  if (!m.handle) error = load_error(m.path);
#else
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // the module's symbols out of later libraries' lookups.
  m.handle = dlopen(m.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m.handle) {
    // dlerror clears its message once it is read, so the one result is kept for both the test and
    // the text.
    const char *e = dlerror();
    error = std::string("dlopen failed: ") + (e ? e : "unknown reason");
  }
#endif
  return m.handle != nullptr;
}

void *module_entry(const Module &m, const char *name, std::string &error) {
#if defined(_WIN32)
  void *f = reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(m.handle), name));
  if (!f) error = std::string("the module exports no ") + name;
#else
  dlerror();
  void *f = dlsym(m.handle, name);
  if (!f) error = std::string("the module exports no ") + name;
#endif
  return f;
}

// Pointers from module_entry are dead once this unmaps the module. Without a handle there is
// nothing to do, so a second call succeeds.
bool unload_module(Module &m, std::string &error) {
  if (!m.handle) return true;
#if defined(_WIN32)
  const bool ok = FreeLibrary(static_cast<HMODULE>(m.handle)) != 0;
  if (!ok) error = windows_error("FreeLibrary");
#else
  const bool ok = dlclose(m.handle) == 0;
  if (!ok) {
    const char *e = dlerror();
    error = std::string("dlclose failed: ") + (e ? e : "unknown reason");
  }
#endif
  // A refused unload keeps the handle, so the call can be repeated; m.path stays either way.
  if (ok) m.handle = nullptr;
  return ok;
}

bool module_resident(const std::string &path) {
#if defined(_WIN32)
  return GetModuleHandleA(absolute_path(path).c_str()) != nullptr;
#else
  // RTLD_NOLOAD maps nothing new, but a handle it finds counts as one more reference. The dlclose
  // below gives that back, or asking would itself keep the module resident.
  void *h = dlopen(absolute_path(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!h) return false;
  dlclose(h);
  return true;
#endif
}

}  // namespace sim
