/*
 * Chooses a per-user temporary folder and checks that it is private before handing it out.
 * private_temp_dir makes the uid-based path, or accepts one already there, and then inspects what
 * it finds. A path that fails the check is left alone and a randomly named sibling is made,
 * remembered for the process behind a mutex.
 */
#include "platform/private_temp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kivo::platform {

std::filesystem::path private_temp_path() {
  std::filesystem::path base = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && *t) base = t;
  return base / ("kivo-" + std::to_string(::getuid()));
}

namespace {

// lstat judges a link as itself, so it fails S_ISDIR even when its target would pass. Mode 0700
// passes, while 0750 leaves 050 under the mask and fails.
bool is_private_folder(const std::filesystem::path& dir) {
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

// A folder of our own under a fresh name, made once per process when the
// usual one is taken by something else (a link, another user's folder).
std::optional<std::filesystem::path> fresh_private_dir(std::string& error) {
  static std::mutex mutex;
  static std::optional<std::filesystem::path> made;
  std::lock_guard lock(mutex);
  // Checked again on every call, so a folder deleted or opened up since is replaced.
  if (made && is_private_folder(*made)) return made;
  std::string name = private_temp_path().string() + "-XXXXXX";
  // mkdtemp overwrites the X characters inside name, which is why name holds the real path
  // afterwards.
  if (!::mkdtemp(name.data())) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  made = name;
  return made;
}

}  // namespace

std::optional<std::filesystem::path> private_temp_dir(std::string& error) {
  const std::filesystem::path dir = private_temp_path();
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  if (is_private_folder(dir)) return dir;
  return fresh_private_dir(error);
}

int create_private_file(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace kivo::platform
