/*
 * Stores the current time as decimal text in one small file, replacing what it held.
 * write_quit_stamp picks the path and the time and passes both to write_quit_stamp_to, which
 * returns silently when the file cannot be opened.
 */
#include "main/quit_stamp.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace kivo {

std::filesystem::path quit_stamp_path() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A variable set to empty text counts as unset.
  if (runtime && *runtime) return std::filesystem::path(runtime) / kQuitStampName;
  const char* tmp = std::getenv("TMPDIR");
  return std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / kQuitStampName;
}

std::string quit_stamp_text(std::int64_t seconds_since_1970) {
  return std::to_string(seconds_since_1970 < 0 ? 0 : seconds_since_1970);
}

void write_quit_stamp_to(const std::filesystem::path& path, std::int64_t seconds_since_1970) {
  // O_NOFOLLOW: a fixed name in a shared folder must not write through a
  // planted link.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = quit_stamp_text(seconds_since_1970);
  std::size_t done = 0;
  // One write may take fewer bytes than asked, so the loop continues after the last byte written;
  // an error or a zero result ends it.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

void write_quit_stamp() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  write_quit_stamp_to(quit_stamp_path(),
                      std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace kivo
