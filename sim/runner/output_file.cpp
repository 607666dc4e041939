// Whole-or-nothing output files: a new file beside the target, written
// through a buffer of our own so that the first failed write is seen at
// once, then renamed over the target, which a rename replaces in one step.
#include "sim/runner/output_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <streambuf>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace sim {
namespace {

#if defined(_WIN32)
int open_new(const char *path) {
  return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int open_existing(const char *path) { return _open(path, _O_WRONLY | _O_BINARY); }
long write_some(int fd, const char *p, size_t n) {
  return _write(fd, p, static_cast<unsigned>(n > 0x40000000 ? 0x40000000 : n));
}
int close_fd(int fd) { return _close(fd); }
int process_id() { return _getpid(); }
bool replace_file(const char *from, const char *to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return true;
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}
#else
int open_new(const char *path) {
  return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);  // the umask applies
}
int open_existing(const char *path) { return ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC); }
long write_some(int fd, const char *p, size_t n) { return ::write(fd, p, n); }
int close_fd(int fd) { return ::close(fd); }
int process_id() { return static_cast<int>(::getpid()); }
bool replace_file(const char *from, const char *to) { return std::rename(from, to) == 0; }
#endif

// The files being written or waiting to be put in place, for a signal's
// handler to remove: fixed buffers, since the handler may do no more than
// read them. A run has at most three outputs.
constexpr int kSlots = 8;
char g_partial[kSlots][4096];
std::atomic<bool> g_partial_set[kSlots];

// Writes to a file descriptor through a buffer; a write that fails keeps
// its errno and fails every later one, so the stream goes bad at once.
class FdBuf : public std::streambuf {
 public:
  explicit FdBuf(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    if (error_) return false;
    for (const char *p = pbase(); p < pptr();) {
      const long n = write_some(fd_, p, static_cast<size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : ENOSPC;
        return false;
      }
      p += n;
    }
    setp(buf_, buf_ + sizeof buf_);
    return true;
  }

  int fd_;
  int error_ = 0;
  char buf_[1 << 16];
};

std::string reason(const std::string &path, int error) {
  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec))
    return "there is no folder " + folder.string();
  if (fs::is_directory(path, ec)) return "it is a folder";
  return error ? std::strerror(error) : "the file cannot be written";
}

std::string partial_name(const std::string &path) {
  static unsigned serial = 0;
  const fs::path p(path);
  const std::string name = "." + p.filename().string() + "." + std::to_string(process_id()) + "." +
                           std::to_string(++serial) + ".part";
  return (p.parent_path() / name).string();
}

void forget_partial(int slot) {
  if (slot >= 0) g_partial_set[slot] = false;
}

// The slot that keeps name, or -1 when none is free or the name is too
// long to keep (a signal then leaves the file).
int remember_partial(const std::string &name) {
  if (name.size() >= sizeof g_partial[0]) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (g_partial_set[slot]) continue;
    std::memcpy(g_partial[slot], name.c_str(), name.size() + 1);
    g_partial_set[slot] = true;
    return slot;
  }
  return -1;
}

#if !defined(_WIN32)
extern "C" void remove_partial_and_end(int sig) {
  for (int slot = 0; slot < kSlots; ++slot)
    if (g_partial_set[slot]) (void)::unlink(g_partial[slot]);
  (void)std::signal(sig, SIG_DFL);
  (void)std::raise(sig);
}
#endif

std::string canonical_key(const std::string &path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? fs::absolute(path, ec).lexically_normal().string() : p.string();
}

bool same_file(const std::string &a, const std::string &b) {
  if (canonical_key(a) == canonical_key(b)) return true;
  std::error_code ec;
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);  // hard links
}

}  // namespace

std::string OutputSet::add(const std::string &path,
                           const std::function<void(std::ostream &)> &fill) {
  if (fs::path(path).filename().empty()) return reason(path, EISDIR);
  // A device or a pipe (/dev/stdout, /dev/null) is written as it is: a
  // rename would put a file in its place.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  const bool special =
      fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
  const std::string partial = special ? path : partial_name(path);
  files_.reserve(files_.size() + 1);  // so that keeping it below needs no room
  errno = 0;
  const int fd = special ? open_existing(path.c_str()) : open_new(partial.c_str());
  if (fd < 0) return reason(path, errno);
  const int slot = special ? -1 : remember_partial(partial);
  FdBuf buf(fd);
  bool filled = true;
  {
    std::ostream out(&buf);
    out.exceptions(std::ios::badbit | std::ios::failbit);
    try {
      fill(out);
      out.flush();
    } catch (const std::ios_base::failure &) {
      filled = false;  // the first failed write: buf holds why
    } catch (...) {
      (void)close_fd(fd);
      if (!special) (void)std::remove(partial.c_str());
      forget_partial(slot);
      throw;
    }
  }
  int error = buf.error();
  if (!filled && !error) error = EIO;
  errno = 0;
  if (close_fd(fd) != 0 && !error) error = errno ? errno : EIO;
  if (error) {
    if (!special) (void)std::remove(partial.c_str());
    forget_partial(slot);
    return reason(path, error);
  }
  if (!special) files_.push_back({path, partial, slot});
  return std::string();
}

std::string OutputSet::put_in_place(std::string &failed) {
  std::string why;
  for (File &f : files_) {
    errno = 0;
    if (why.empty() && !replace_file(f.partial.c_str(), f.path.c_str())) {
      why = reason(f.path, errno ? errno : EIO);
      failed = f.path;
    }
    if (!why.empty()) (void)std::remove(f.partial.c_str());
    forget_partial(f.slot);
    f.partial.clear();
  }
  files_.clear();
  return why;
}

OutputSet::~OutputSet() {
  for (const File &f : files_) {
    (void)std::remove(f.partial.c_str());
    forget_partial(f.slot);
  }
}

std::string write_whole(const std::string &path, const std::function<void(std::ostream &)> &fill) {
  OutputSet set;
  const std::string why = set.add(path, fill);
  std::string failed;
  return why.empty() ? set.put_in_place(failed) : why;
}

std::string write_whole(const std::string &path, const std::string &text) {
  return write_whole(path, [&](std::ostream &out) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  });
}

std::string unwritable_output(const std::string &path) {
  if (fs::path(path).filename().empty()) return reason(path, EISDIR);
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) return "it is a folder";
  if (fs::exists(status) && !fs::is_regular_file(status)) return std::string();
  const std::string partial = partial_name(path);
  const int slot = remember_partial(partial);
  errno = 0;
  const int fd = open_new(partial.c_str());
  const int error = fd < 0 ? (errno ? errno : EIO) : 0;
  if (fd >= 0) {
    (void)close_fd(fd);
    (void)std::remove(partial.c_str());
  }
  forget_partial(slot);
  return error ? reason(path, error) : std::string();
}

void guard_output_signals() {
#if !defined(_WIN32)
  (void)std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    if (std::signal(sig, remove_partial_and_end) == SIG_IGN) (void)std::signal(sig, SIG_IGN);
#endif
}

std::string clashing_outputs(const std::vector<OutputPath> &outputs,
                             const std::vector<std::string> &scenarios) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const OutputPath &o = outputs[i];
    for (const std::string &s : scenarios)
      if (same_file(o.path, s))
        return o.option + " " + o.path + " is the scenario " + s + " itself";
    for (size_t k = 0; k < i; ++k)
      if (same_file(o.path, outputs[k].path))
        return outputs[k].option + " and " + o.option + " both name " + o.path;
  }
  return std::string();
}

}  // namespace sim
