#include "core/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kivo {

std::optional<std::string> read_small_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buf, static_cast<size_t>(n));
    // A short read of a regular file is its end: spare the extra call (the
    // API reads its token file on every request).
    if (static_cast<size_t>(n) < sizeof buf) break;
  }
  ::close(fd);
  return content;
}

std::error_code write_small_file(const std::filesystem::path& path, std::string_view content,
                                 mode_t mode) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return {errno, std::generic_category()};
  std::error_code result;
  if (::fchmod(fd, mode) != 0) result = {errno, std::generic_category()};
  for (size_t done = 0; !result && done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = {errno, std::generic_category()};
    else done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && !result) result = {errno, std::generic_category()};
  return result;
}

}  // namespace kivo
