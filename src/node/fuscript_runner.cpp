/*
 * Runs one script by writing the prelude and the script to a private temporary Lua file, starting
 * the interpreter on it as a child process and turning the result into cleaned text or an error.
 * run_fuscript holds g_run_mutex and run_locked does the work: cached or looked-up path, temporary
 * file, child, removal of the file, then the verdict on its output. The path cache has its own
 * mutex, so it can be read or emptied while a run is in progress.
 */
#include "node/fuscript_runner.h"

#include <string.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/logger.h"
#include "core/utf8_text.h"
#include "platform/child_process.h"
#include "platform/private_temp.h"

namespace kivo {
namespace {

// The first attempt counts too, and only a SIGSEGV failure leads to the second.
constexpr int kAttempts = 2;
constexpr auto kRetryPause = std::chrono::milliseconds(150);
constexpr auto kWhichTimeout = std::chrono::seconds(5);
constexpr std::size_t kPreviewBytes = 300;
constexpr int kNameClashTries = 64;

std::mutex g_run_mutex;      // fuscript_lock: one interpreter run at a time
// Stays set, and refuses every later run, until reset_fuscript_runner clears it.
bool g_run_poisoned = false;  // guarded by g_run_mutex; set when a run threw

std::mutex g_path_mutex;
std::optional<std::string> g_path_cache;  // guarded by g_path_mutex

// Shared by all attempts and name tries, so a retry gets a new file name.
std::atomic<std::uint32_t> g_temp_counter{0};
std::atomic<std::int64_t> g_timeout_ms{15000};

void store_path(const std::string& path) {
  std::lock_guard lock(g_path_mutex);
  g_path_cache = path;
}

// The interpreter's own override first, then the install root that the
// install folders use too.
std::filesystem::path resolve_install_root() {
  // KIVO_RESOLVE_ROOT wins when both are set, and an empty variable counts as unset.
  for (const char* name : {"KIVO_RESOLVE_ROOT", "KIVO_RESOLVE_DIR"})
    if (const char* r = std::getenv(name); r && *r) return r;
  return "/opt/resolve";
}

// stat follows symbolic links, so a link to the interpreter counts, while a dangling link or a
// directory does not.
bool is_existing_file(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

struct TempScript {
  std::filesystem::path path;  // handed to the interpreter as it is
  std::string text;            // its text form, for the log
};

// The process id keeps two processes apart and the counter keeps files within one apart: process
// 4242 with counter 7 gives kivo_nt_4242_7.lua.
std::filesystem::path temp_script_path(const std::filesystem::path& dir) {
  const std::uint32_t n = g_temp_counter.fetch_add(1);
  return dir / ("kivo_nt_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".lua");
}

// Writes the full text to a new private file; an error text on failure.
Outcome<TempScript> write_temp_script(const std::string& full_text, int attempt) {
  // Called on the failure paths too, so each attempt that gets this far leaves its line in the
  // log.
  const auto log_call = [attempt](const std::filesystem::path& path) {
    const std::string text = decode_utf8_lossy(path.string());
    log_line("fuscript_call", "attempt=" + std::to_string(attempt) + " tmp=" + text);
    return text;
  };
  std::string reason;
  const auto dir = platform::private_temp_dir(reason);
  if (!dir) {
    log_call(temp_script_path(platform::private_temp_path()));
    return Outcome<TempScript>::fail("Failed to create temp lua file: " + reason);
  }
  std::filesystem::path path;
  int fd = -1;
  // A name already taken (a leftover, or someone else's) is never reused:
  // take the next counter value instead.
  for (int tries = 0; tries < kNameClashTries; ++tries) {
    path = temp_script_path(*dir);
    fd = platform::create_private_file(path);
    // Only a taken name is worth another try; a different error ends the loop at once.
    if (fd >= 0 || errno != EEXIST) break;
  }
  // Saved before logging, which may overwrite errno.
  const int create_error = errno;
  const std::string text = log_call(path);
  if (fd < 0) return Outcome<TempScript>::fail("Failed to create temp lua file: " +
                                              std::string(std::strerror(create_error)));
  // write may accept only part of the text, so the loop moves on by what was taken until nothing
  // is left.
  const char* p = full_text.data();
  std::size_t left = full_text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 is a failure as well, otherwise the loop could spin without progress.
    if (n <= 0) {
      // The reason is read before close and remove, which can change errno.
      const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
      ::close(fd);
      std::error_code ec;
      std::filesystem::remove(path, ec);
      return Outcome<TempScript>::fail("Failed to write temp lua file: " + why);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fd);
  return TempScript{path, text};
}

// Newlines go between lines only, so an empty list gives the empty string that run_locked tests
// for.
std::string join_lines(const std::vector<std::string_view>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out.append(lines[i]);
  }
  return out;
}

// The caller holds g_run_mutex. A failed lookup, temporary file, timeout or start ends the run
// without a retry.
Outcome<std::string> run_locked(std::string_view script) {
  std::string full_text(fuscript_prelude);
  full_text.append(script);
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    // Asked again on each attempt, because forget_fuscript_path does not wait for a run and may
    // have emptied the cache.
    auto interpreter = cached_fuscript_path();
    if (!interpreter) interpreter = find_fuscript();
    if (!interpreter) return Outcome<std::string>::fail("fuscript not found");

    auto temp = write_temp_script(full_text, attempt);
    if (!temp.ok) return Outcome<std::string>::fail(temp.error);
    // The path itself: its text form would name another file, or none, when
    // the temporary folder's name is not UTF-8.
    const auto run = platform::run_child(*interpreter, {temp.value.path.string()},
                                         std::chrono::milliseconds(g_timeout_ms.load()));
    // Removed before the result is judged, so all the returns below share this one removal; its
    // own failure is ignored.
    std::error_code ec;
    std::filesystem::remove(temp.value.path, ec);

    using R = platform::ChildRun::Result;
    if (run.result == R::timed_out)
      return Outcome<std::string>::fail("fuscript execution timed out (>15s)");
    if (run.result == R::start_failed || run.result == R::io_failed)
      return Outcome<std::string>::fail("fuscript execution failed: " + run.error);

    const std::string decoded = decode_utf8_lossy(run.outcome.out);
    const std::string output = join_lines(fuscript_output_lines(decoded));
    // The marker counts whatever the exit code is, so it is tested first.
    if (output.find("__NORESOLVE__") != std::string::npos) {
      log_line("fuscript_result", "status=RESOLVE_NOT_RUNNING");
      return Outcome<std::string>::fail("Resolve not running");
    }
    // A failing exit code matters only when no line was kept: exit code 1 with "done" printed
    // returns "done", while exit code 1 with just the banner is an error. Exit code 0 without
    // output is a success with empty text.
    if (run.outcome.exit_code != 0 && output.empty()) {
      std::string e(trim_unicode_space(decode_utf8_lossy(run.outcome.err)));
      if (e.empty()) {
        // A child ended by a signal says so, so a crash of the interpreter
        // itself ("SIGSEGV") gets its one retry like a reported one.
        e = "exit code " + (run.outcome.term_signal != 0
                                ? fuscript_signal_status_text(run.outcome.term_signal)
                                : fuscript_exit_status_text(run.outcome.exit_code));
      }
      // The attempt test makes a second SIGSEGV an ordinary error.
      if (attempt == 1 && e.find("SIGSEGV") != std::string::npos) {
        log_line("fuscript_retry", "SIGSEGV attempt=" + std::to_string(attempt) + ", retrying...");
        std::this_thread::sleep_for(kRetryPause);
        continue;
      }
      log_line("fuscript_result", "status=ERROR err=" + e);
      return Outcome<std::string>::fail(e);
    }
    log_line("fuscript_result", "status=OK len=" + std::to_string(output.size()) +
                                    " out_preview=" +
                                    std::string(utf8_prefix_bytes(output, kPreviewBytes)));
    return output;
  }
  return Outcome<std::string>::fail("fuscript execution failed: no attempt left");  // unreachable
}

}  // namespace

std::optional<std::string> cached_fuscript_path() {
  std::lock_guard lock(g_path_mutex);
  return g_path_cache;
}

void forget_fuscript_path() {
  std::lock_guard lock(g_path_mutex);
  g_path_cache.reset();
}

// Read when a child is started, so a run already waiting on its child keeps the old limit.
void set_fuscript_timeout(std::chrono::milliseconds timeout) { g_timeout_ms = timeout.count(); }

void reset_fuscript_runner() {
  forget_fuscript_path();
  g_temp_counter = 0;
  g_timeout_ms = 15000;
  std::lock_guard lock(g_run_mutex);
  g_run_poisoned = false;
}

// A failed lookup stores nothing, so the next run with an empty cache searches again.
std::optional<std::string> find_fuscript() {
  const std::filesystem::path candidate = resolve_install_root() / "libs" / "Fusion" / "fuscript";
  if (is_existing_file(candidate)) {
    store_path(candidate.string());
    return candidate.string();
  }
  const auto which = platform::run_child("which", {"fuscript"}, kWhichTimeout, true);
  if (which.result != platform::ChildRun::Result::finished || which.outcome.exit_code != 0)
    return std::nullopt;
  const std::string found(trim_unicode_space(decode_utf8_lossy(which.outcome.out)));
  if (found.empty()) return std::nullopt;
  store_path(found);
  return found;
}

// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> fuscript_output_lines(std::string_view output) {
  std::vector<std::string_view> kept;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    const std::string_view line = trim_unicode_space(output.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line == "DaVinci Resolve Script Interpreter" ||
        line.find("Copyright") != std::string_view::npos)
      continue;
    kept.push_back(line);
  }
  return kept;
}

std::string fuscript_exit_status_text(std::uint32_t code) {
  if (code & 0x80000000u) {
    // "0x", eight digits and the closing null need 11 bytes.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", code);
    return std::string("exit code: ") + buf;
  }
  return "exit code: " + std::to_string(code);
}

// sigabbrev_np gives the name without its prefix, or null for an unknown number. The "SIG" added
// here is what lets run_locked find "SIGSEGV" and retry.
std::string fuscript_signal_status_text(int signal) {
  const char* name = sigabbrev_np(signal);
  return "signal: " + std::to_string(signal) + (name ? " (SIG" + std::string(name) + ")" : "");
}

// The lock covers both attempts and the pause between them, so other callers wait that long.
Outcome<std::string> run_fuscript(std::string_view script) {
  std::lock_guard lock(g_run_mutex);
  if (g_run_poisoned)
    return Outcome<std::string>::fail(
        "fuscript lock poisoned: poisoned lock: another task failed inside");
  try {
    return run_locked(script);
  } catch (...) {
    // Ordinary failures come back as an Outcome and do not poison the lock; only an exception
    // does, and this caller still receives it.
    g_run_poisoned = true;
    throw;
  }
}

}  // namespace kivo
