/*
 * Wraps POSIX calls and std::filesystem so that failures come back as error codes or as false.
 * Whole-file reads and writes hold their descriptor in an Fd, which closes it on early returns,
 * while the folder helpers work on paths alone.
 */
#include "commands/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace kivo {
namespace fs = std::filesystem;

bool path_exists(const fs::path& p) {
  std::error_code ec;
  (void)fs::status(p, ec);
  return !ec;
}

bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(fs::status(p, ec));
}

bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(fs::status(p, ec));
}

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

// Sole owner of a descriptor; copying is deleted because two owners would close the same number
// twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the error a late write-back may give.
  std::error_code close() {
    int fd = fd_;
    // Cleared before closing, so the destructor does not close a number that may already belong to
    // another open file.
    fd_ = -1;
    if (::close(fd) != 0) return last_error();
    return {};
  }

 private:
  int fd_;
};

}  // namespace

std::error_code read_whole_file(const fs::path& p, std::string& out) {
  Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return last_error();
  // A failed open leaves the caller's text untouched, but a failed read leaves the part read so
  // far.
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n == 0) return {};
    if (n < 0) {
      if (errno == EINTR) continue;
      // The error is built before the Fd destructor runs, so its close cannot replace errno.
      return last_error();
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
}

std::error_code write_whole_file(const fs::path& p, std::string_view bytes, bool sync,
                                 bool follow_last_link) {
  const int no_follow = follow_last_link ? 0 : O_NOFOLLOW;
  Fd fd(::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | no_follow, 0666));
  if (fd.get() < 0) return last_error();
  while (!bytes.empty()) {
    ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    // A write may be short: if 4 of 10 bytes go out, the next round sends the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (sync && ::fsync(fd.get()) != 0) return last_error();
  return fd.close();
}

std::error_code create_folder_tree(const fs::path& p) {
  std::error_code ec;
  if (!p.empty()) fs::create_directories(p, ec);
  return ec;
}

std::error_code remove_folder_tree(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_directory(fs::status(p, ec))) {
    // A missing path keeps its own status error; a regular file leaves ec clear and gets
    // not_a_directory.
    return ec ? ec : std::make_error_code(std::errc::not_a_directory);
  }
  fs::remove_all(p, ec);
  return ec;
}

std::uint64_t unix_millis() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace kivo
