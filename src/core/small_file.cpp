#include "core/small_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kivo {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

std::error_code write_all(int fd, std::string_view content) {
  for (size_t done = 0; done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return last_error();
    done += static_cast<size_t>(n);
  }
  return {};
}

// Makes the rename itself durable; a folder that cannot be synced only
// loses that guarantee.
void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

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
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // The temporary file sits in the same folder so the rename stays on one
  // file system; its name starts with a dot so listings skip it.
  std::string name = ".";
  name += path.filename().string();
  name += ".XXXXXX";
  std::string temp = (folder / name).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return last_error();
  std::error_code result;
  if (::fchmod(fd, mode) != 0) result = last_error();
  if (!result) result = write_all(fd, content);
  if (!result && ::fsync(fd) != 0) result = last_error();
  if (::close(fd) != 0 && !result) result = last_error();
  if (!result && ::rename(temp.c_str(), path.c_str()) != 0) result = last_error();
  if (result) {
    ::unlink(temp.c_str());
    return result;
  }
  sync_folder(folder);
  return {};
}

}  // namespace kivo
