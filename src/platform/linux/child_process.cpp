/*
 * Runs a child with its output on two pipes and holds it to one deadline across two phases. First
 * a poll loop drains both pipes together, so a child that fills one while the other is idle cannot
 * block; then a wait loop collects the exit status. Failure and timeout paths after the spawn kill
 * the process group before returning, except when waiting itself fails. Output read before a
 * timeout stays in the outcome.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace kivo::platform {
namespace {

using Clock = std::chrono::steady_clock;

std::string errno_text(int code) { return std::strerror(code); }

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  // Setting -1 makes a second reset harmless and also marks the stream as finished for the poll
  // loop in run_child.
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int* out() { return &fd_; }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read, write;
  bool open() {
    int fds[2];
    // Close-on-exec keeps these descriptors out of programs started at the same time by other
    // threads; an inherited write end would hold back end of file here.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    *read.out() = fds[0];
    *write.out() = fds[1];
    return true;
  }
};

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Kills the child's whole process group (it runs in its own) and reaps it.
void kill_and_reap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// An exit with 3 gives 3; a child ended by SIGKILL (9) gives 128 + 9 = 137.
std::uint32_t exit_code_of(int status) {
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  return 1;
}

// Spawns the child with stdin on /dev/null and the two pipes' write ends as
// stdout and stderr, in a process group of its own.
int spawn(pid_t& pid, const std::string& program, const std::vector<std::string>& args,
          bool search_path, int out_fd, int err_fd) {
  // The pointers borrow from program and args, which outlive the spawn call; argv must end with a
  // null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The duplicates made by dup2 do not carry close-on-exec, so they survive into the program while
  // the original pipe ends close.
  posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child would otherwise inherit the calling thread's blocked signals and any ignored ones,
  // such as SIGPIPE.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Group 0 means a new group whose id is the child's pid, which is what lets kill(-pid) reach its
  // descendants in that group.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                      POSIX_SPAWN_SETSIGDEF);

  // Both calls return the error number instead of setting errno, so the caller builds its text
  // from this value.
  const int rc = search_path
                     ? ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                     : ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

}  // namespace

ChildRun run_child(const std::string& program, const std::vector<std::string>& args,
                   std::chrono::milliseconds timeout, bool search_path) {
  ChildRun run;
  Pipe out, err;
  if (!out.open() || !err.open()) {
    run.result = ChildRun::Result::start_failed;
    run.error = errno_text(errno);
    return run;
  }
  pid_t pid = 0;
  if (const int rc = spawn(pid, program, args, search_path, out.write.get(), err.write.get());
      rc != 0) {
    run.result = ChildRun::Result::start_failed;
    run.error = errno_text(rc);
    return run;
  }
  // The parent's write ends must be closed, or its own copies would keep the reads from ever
  // seeing end of file.
  out.write.reset();
  err.write.reset();

  const auto deadline = Clock::now() + timeout;
  Fd* fds[2] = {&out.read, &err.read};
  std::string* sinks[2] = {&run.outcome.out, &run.outcome.err};
  char buf[8192];
  // End of file needs every holder of a write end to close it, so a grandchild that inherited one
  // keeps this loop going after the child has exited.
  while (fds[0]->get() >= 0 || fds[1]->get() >= 0) {
    pollfd pfd[2];
    nfds_t n = 0;
    int which[2];
    for (int i = 0; i < 2; ++i) {
      if (fds[i]->get() < 0) continue;
      pfd[n] = {fds[i]->get(), POLLIN, 0};
      // Maps the poll slot back to its stream: with stdout already closed, slot 0 stands for
      // stream 1, stderr.
      which[n++] = i;
    }
    const int ready = ::poll(pfd, n, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      // Saved first, because the kill and wait calls may overwrite errno.
      const int e = errno;
      kill_and_reap(pid);
      run.result = ChildRun::Result::io_failed;
      run.error = errno_text(e);
      return run;
    }
    if (ready == 0) {
      kill_and_reap(pid);
      run.result = ChildRun::Result::timed_out;
      return run;
    }
    for (nfds_t k = 0; k < n; ++k) {
      // A hang-up is reported although only POLLIN was asked for; read then returns what is left
      // and finally 0, which closes the stream.
      if (pfd[k].revents == 0) continue;
      const int i = which[k];
      const ssize_t got = ::read(fds[i]->get(), buf, sizeof buf);
      if (got > 0) {
        sinks[i]->append(buf, static_cast<size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        fds[i]->reset();
      }
    }
  }

  // Both outputs are closed; the child may still be running.
  int status = 0;
  // waitpid has no timeout, so it is polled every 2 ms until the same deadline.
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      run.result = ChildRun::Result::io_failed;
      run.error = errno_text(errno);
      return run;
    }
    if (Clock::now() >= deadline) {
      kill_and_reap(pid);
      run.result = ChildRun::Result::timed_out;
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.outcome.exit_code = exit_code_of(status);
  run.outcome.term_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}

}  // namespace kivo::platform
