/*
 * Builds each log line as one string, writes it to stderr and then appends it to the file under
 * the mutex. The path stays unset until init_logger has run, so earlier lines reach stderr only.
 * log_fields joins its parts and goes through log_line, which takes the time before it waits for
 * the mutex, so lines from several threads may land slightly out of time order.
 */
#include "core/logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "config/app_config.h"
#include "core/korva_folder.h"

namespace kivo {
namespace {

std::mutex g_log_mutex;
std::optional<std::string> g_log_path;  // guarded by g_log_mutex

// Opens, appends and closes: nothing is buffered between lines, so a crash
// loses at most the line being written.
void append_to_file(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    // A failed write drops the rest of this text and the caller is not told.
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::close(fd);
}

void write_stderr(const std::string& text) {
  // A closed or broken stderr only loses the line.
  (void)!::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

std::string log_timestamp(std::int64_t s, std::int64_t n) {
  if (s < 0) s = 0, n = 0;
  // 28800 seconds are 8 hours; a whole-hour shift leaves minutes and seconds alone, so only this
  // field adds it. At s = 57600 (16:00 UTC) the sum 86400 / 3600 gives 24, which wraps to 00.
  const std::int64_t hours = ((s + 28800) / 3600) % 24;
  const std::int64_t minutes = (s / 60) % 60;
  const std::int64_t seconds = s % 60;
  const std::int64_t millis = n / 1000000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", static_cast<int>(hours),
                static_cast<int>(minutes), static_cast<int>(seconds), static_cast<int>(millis));
  return buf;
}

std::string log_timestamp_now() {
  using namespace std::chrono;
  const auto since = system_clock::now().time_since_epoch();
  if (since.count() < 0) return log_timestamp(0, 0);
  const auto secs = duration_cast<seconds>(since);
  // Only the part below one second is left, so the milliseconds fit three digits.
  const auto nanos = duration_cast<nanoseconds>(since - secs);
  return log_timestamp(secs.count(), nanos.count());
}

void init_logger() {
  const std::filesystem::path folder = korva_data_folder();
  const std::string path = (folder / "nodetoggle.log").string();
  // Taking the error code keeps this call from throwing on a failed create; appends then fail to
  // open the file and are ignored.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  {
    // This scope has to close before the log_line call below, which locks the same non-recursive
    // mutex.
    std::lock_guard lock(g_log_mutex);
    std::string banner = "[";
    banner += log_timestamp_now();
    banner += "] === KIVO Node Toggle (";
    banner += config::kProductName;
    banner += ") v0.1.0 ===\n";
    append_to_file(path, banner);
    g_log_path = path;
  }
  log_line("init", "Logger initialised");
}

void log_line(std::string_view tag, std::string_view message) {
  std::string line = "[";
  line += log_timestamp_now();
  line += "] ";
  line.append(tag);
  line += " | ";
  line.append(message);
  line += '\n';
  write_stderr("[node-toggle] " + line);
  std::lock_guard lock(g_log_mutex);
  if (g_log_path) append_to_file(*g_log_path, line);
}

void log_fields(std::string_view tag, std::string_view p, std::string_view r, std::string_view e) {
  std::string msg;
  auto add = [&msg](std::string_view prefix, std::string_view v) {
    // An empty part vanishes with its prefix: p "a", r "" and e "x" give "p=a | e=x".
    if (v.empty()) return;
    if (!msg.empty()) msg += " | ";
    msg.append(prefix);
    msg.append(v);
  };
  add("p=", p);
  add("r=", r);
  add("e=", e);
  log_line(tag, msg);
}

}  // namespace kivo
