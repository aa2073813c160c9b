#include "commands/package_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "commands/file_ops.h"
#include "commands/path_commands.h"

namespace kivo {
namespace fs = std::filesystem;

void to_json(Json& j, const CopyFilesResult& r) {
  j = Json::object();
  j["copied"] = r.copied;
  j["skipped"] = r.skipped;
  if (r.failed_at) {
    j["failedAt"] = *r.failed_at;
    j["error"] = r.error;
  }
}

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

struct Fd {
  int fd;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

}  // namespace

std::error_code copy_contents(int from, int to, std::uintmax_t expected) {
  char buf[1 << 16];
  std::uintmax_t total = 0;
  for (;;) {
    ssize_t n = ::read(from, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(to, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return last_error();
      }
      // A write that takes nothing is a full disk, whatever the call says.
      if (w == 0) return std::make_error_code(std::errc::no_space_on_device);
      done += w;
    }
    total += static_cast<std::uintmax_t>(n);
  }
  // The source changed while it was read: the copy is not the package's file.
  if (total != expected) return std::make_error_code(std::errc::io_error);
  return {};
}

fs::path partial_copy_path(const fs::path& target) {
  return target.parent_path() / ("." + target.filename().native() + ".kivo-part");
}

std::error_code copy_one_file(const fs::path& source, const fs::path& target) {
  if (target.filename().empty()) return std::make_error_code(std::errc::is_a_directory);
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return last_error();
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) return last_error();
  if (!S_ISREG(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);

  // The bytes go to a hidden file beside the target, renamed over it once
  // whole: a target is either as it was or the whole new file, never cut short.
  const fs::path partial = partial_copy_path(target);
  std::error_code ec;
  {
    Fd out(::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (out.fd < 0) return last_error();
    ec = copy_contents(in.fd, out.fd, static_cast<std::uintmax_t>(st.st_size));
    // A full disk may only show when the data is written back at close.
    if (::close(out.fd) != 0 && !ec) ec = last_error();
    out.fd = -1;
  }
  if (!ec) fs::rename(partial, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(partial, ignored);
  }
  return ec;
}

Outcome<CopyFilesResult> copy_package_files(const std::vector<std::string>& sources,
                                            const std::vector<std::string>& targets,
                                            std::optional<bool> overwrite) {
  using Result = Outcome<CopyFilesResult>;
  if (sources.size() != targets.size())
    return Result::fail("Source and target path counts must match");
  CopyFilesResult result;
  const auto stop = [&](std::size_t at, std::string error) {
    result.failed_at = at;
    result.error = std::move(error);
    return result;
  };
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const fs::path source = sources[i];
    const fs::path target = targets[i];
    if (!path_exists(source)) return stop(i, "Source file does not exist: " + sources[i]);
    if (path_exists(target) && !overwrite.value_or(false)) {
      ++result.skipped;
      continue;
    }
    std::error_code ec;
    // Taken from the text: "x/" names x, whose parent is the folder to make.
    const std::string parent = lexical_parent(targets[i]);
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) return stop(i, "Failed to create target dir " + parent + ": " + ec.message());
    if (auto copy_ec = copy_one_file(source, target))
      return stop(i, "Failed to copy " + sources[i] + " -> " + targets[i] + ": " + copy_ec.message());
    ++result.copied;
  }
  return result;
}

}  // namespace kivo
