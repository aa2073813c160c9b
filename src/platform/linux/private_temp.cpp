#include "platform/private_temp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kivo::platform {

std::filesystem::path private_temp_path() {
  std::filesystem::path base = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && *t) base = t;
  return base / ("kivo-" + std::to_string(::getuid()));
}

std::optional<std::filesystem::path> private_temp_dir(std::string& error) {
  const std::filesystem::path dir = private_temp_path();
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
    error = "temporary folder " + dir.string() + " is not a private folder of this user";
    return std::nullopt;
  }
  return dir;
}

int create_private_file(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace kivo::platform
