/*
 * Replaces a file through a temporary one beside it. create() opens the temporary file, write()
 * appends to it, finish() flushes and closes it, and commit() renames it over the target. The
 * object owns the descriptor until finish() and the temporary name until commit() succeeds;
 * destroying it earlier closes and deletes what it still owns. remove_abandoned_stagings uses the
 * same name pattern to find files whose owner never got to delete them.
 */
#include "main/updater/staged_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace kivo::updater {
namespace {

constexpr std::string_view kStagingMark = ".update-";
constexpr std::size_t kStagingSuffix = 6;  // mkostemp's XXXXXX

std::string system_text(int err) { return std::strerror(err); }

// "." + the target's name + ".update-XXXXXX".
std::string staging_prefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + std::string(kStagingMark);
}

// A rename changes the folder's entries, so making it last through a crash takes an fsync of the
// folder itself.
bool fsync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

StagedReplacement::StagedReplacement(std::filesystem::path target, std::filesystem::path temp,
                                     int fd)
    : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}

std::unique_ptr<StagedReplacement> StagedReplacement::create(const std::filesystem::path& target,
                                                             std::string& error) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    error = "cannot find " + target.string() + ": " + system_text(errno);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    error = target.string() + " is not a regular file";
    return nullptr;
  }
  // Staying in the target's folder keeps both names on one filesystem, which rename requires. For
  // "app" the pattern is ".app.update-XXXXXX"; mkostemp overwrites the X's in place, hence the
  // writable, NUL-terminated buffer.
  const std::string hidden = staging_prefix(target) + std::string(kStagingSuffix, 'X');
  std::string pattern = (target.parent_path() / hidden).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot write beside " + target.string() + ": " + system_text(errno);
    return nullptr;
  }
  return std::unique_ptr<StagedReplacement>(
      new StagedReplacement(target, std::filesystem::path(name.data()), fd));
}

StagedReplacement::~StagedReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

bool StagedReplacement::write(const void* data, std::size_t size, std::string& error) {
  const auto* p = static_cast<const char*>(data);
  // The kernel may take fewer bytes than asked: if it takes 4096 of 10000, the loop goes on with
  // the remaining 5904.
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot write " + temp_.string() + ": " + system_text(errno);
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    written_ += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool StagedReplacement::finish(std::string& error) {
  if (fd_ < 0) return true;
  const bool synced = ::fsync(fd_) == 0;
  // Saved now because close may overwrite errno before the message is built.
  const int err = errno;
  const bool closed = ::close(fd_) == 0;
  // Cleared even when close fails, so the destructor does not close the same number again.
  fd_ = -1;
  if (!synced || !closed) {
    error = "cannot write " + temp_.string() + ": " + system_text(synced ? errno : err);
    return false;
  }
  return true;
}

std::string StagedReplacement::commit() {
  std::string error;
  if (!finish(error)) return error;
  struct stat st {};
  if (::stat(target_.c_str(), &st) != 0)
    return "cannot find " + target_.string() + ": " + system_text(errno);
  // mkostemp gives access to the owner only, so the target's mode is applied before the rename
  // makes the file visible under its name. The mask drops the file type bits, turning 0100755 into
  // 0755.
  if (::chmod(temp_.c_str(), st.st_mode & 07777) != 0)
    return "cannot set the permissions of " + temp_.string() + ": " + system_text(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0)
    return "cannot replace " + target_.string() + ": " + system_text(errno);
  committed_ = true;
  // The rename is done; a folder that cannot be flushed only risks the
  // replacement's durability, not the file.
  (void)fsync_folder(target_.parent_path());
  return {};
}

std::size_t remove_abandoned_stagings(const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  // Files are matched by name, not by owner, so this must run while no staging for the same target
  // is open.
  const std::string prefix = staging_prefix(target);
  std::size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code entry_ec;
    // is_regular_file follows links, so links need a test of their own. For "app" a matching name
    // has 12 + 6 = 18 characters.
    if (name.size() != prefix.size() + kStagingSuffix || !name.starts_with(prefix) ||
        !it->is_regular_file(entry_ec) || it->is_symlink(entry_ec))
      continue;
    if (fs::remove(it->path(), entry_ec)) ++removed;
  }
  return removed;
}

}  // namespace kivo::updater
