#include "platform/linux/drive_trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace kivo::platform {
namespace fs = std::filesystem;
namespace {

constexpr int kMaxNameTries = 1000;

// A folder of ours that no one else can use, made owner-only when missing;
// a link or someone else's folder is refused (errno-like code in `code`).
bool own_folder(const fs::path& dir, int& code) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    code = errno;
    return false;
  }
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    code = errno;
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    code = EPERM;
    return false;
  }
  return true;
}

bool trash_layout(const fs::path& trash, int& code) {
  return own_folder(trash, code) && own_folder(trash / "files", code) &&
         own_folder(trash / "info", code);
}

// The trash to use on the drive, or an empty path with the failure of
// $topdir/.Trash-$uid (the last choice) in `code` and `where`.
fs::path drive_trash_folder(const fs::path& top, int& code, fs::path& where) {
  const std::string uid = std::to_string(::getuid());
  // A shared .Trash counts only as a real, sticky folder (never a link).
  const fs::path shared = top / ".Trash";
  struct stat st {};
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
      trash_layout(shared / uid, code))
    return shared / uid;
  where = top / (".Trash-" + uid);
  return trash_layout(where, code) ? where : fs::path();
}

// The .trashinfo path: percent-encoded, every byte but the unreserved ones and "/".
std::string escaped(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : path) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (alnum || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

fs::path drive_top_folder(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  const dev_t device = st.st_dev;
  fs::path top = path;
  while (top.has_relative_path()) {
    const fs::path up = top.parent_path();
    if (::stat(up.c_str(), &st) != 0 || st.st_dev != device) break;
    top = up;
  }
  return top;
}

bool move_to_drive_trash(const fs::path& absolute, const fs::path& top, int& code,
                         std::string& error, bool& no_trash) {
  fs::path where;
  const fs::path trash = drive_trash_folder(top, code, where);
  if (trash.empty()) {
    no_trash = true;
    error = "cannot make " + where.string() + ": " + std::strerror(code);
    return false;
  }
  // Relative to the drive's top, so the entry still holds when the drive is mounted elsewhere.
  const std::string info_text = "[Trash Info]\nPath=" +
                                escaped(absolute.lexically_relative(top).string()) +
                                "\nDeletionDate=" + local_time_now() + "\n";
  const std::string name = absolute.filename().string();
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const std::string unique = n == 1 ? name : name + "." + std::to_string(n);
    const fs::path info = trash / "info" / (unique + ".trashinfo");
    const fs::path target = trash / "files" / unique;
    // The info file is made first and new: it reserves the name.
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      code = errno;
      no_trash = true;
      error = "cannot write to " + trash.string() + ": " + std::strerror(code);
      return false;
    }
    struct stat st {};
    const bool taken = ::lstat(target.c_str(), &st) == 0;
    const bool written = !taken && write_all(fd, info_text);
    const int write_error = errno;
    ::close(fd);
    if (!written) ::unlink(info.c_str());
    if (taken) continue;
    if (!written) {
      code = write_error;
      no_trash = true;
      error = "cannot write to " + trash.string() + ": " + std::strerror(code);
      return false;
    }
    if (::rename(absolute.c_str(), target.c_str()) != 0) {
      code = errno;
      ::unlink(info.c_str());
      // Another device below the top (a bind mount) has no trash here.
      no_trash = code == EXDEV;
      error = std::strerror(code);
      return false;
    }
    return true;
  }
  code = EEXIST;
  no_trash = true;
  error = "no free name in " + trash.string();
  return false;
}

}  // namespace kivo::platform
