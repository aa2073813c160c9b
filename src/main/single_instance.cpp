/*
 * Decides which process is the primary one and carries a later start over to it. The lock file
 * alone settles the role; the socket is just the channel, so a socket file left by a crash does no
 * harm. A primary keeps both descriptors open, polls listen_fd and calls accept_one when it is
 * readable. A secondary calls hand_over with the same paths, sending one JSON object and closing
 * the connection to mark its end.
 */
#include "main/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "config/app_config.h"
#include "core/json.h"
#include "platform/private_temp.h"

namespace kivo {
namespace {

constexpr std::size_t kMaxMessage = 64 * 1024;

std::string errno_text() { return std::strerror(errno); }

bool make_address(const std::filesystem::path& path, sockaddr_un& addr, std::string& error) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  const std::string s = path.string();
  // The path must fit with its terminating zero: Linux has 108 bytes here, so 107 characters is
  // the longest accepted.
  if (s.size() >= sizeof addr.sun_path) {
    error = "socket path too long: " + s;
    return false;
  }
  std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
  return true;
}

}  // namespace

std::optional<std::filesystem::path> instance_dir(std::string& error) {
  // An empty variable counts as unset.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return std::filesystem::path(runtime);
  return platform::private_temp_dir(error);
}

InstancePaths instance_paths(const std::filesystem::path& dir) {
  const std::string id(config::kIdentifier);
  return {dir / (id + ".lock"), dir / (id + ".sock")};
}

SingleInstance::SingleInstance(SingleInstance&& o) noexcept
    : role_(o.role_), error_(std::move(o.error_)), lock_fd_(o.lock_fd_),
      listen_fd_(o.listen_fd_), socket_path_(std::move(o.socket_path_)) {
  // The source must forget its descriptors, or its destructor would close them and delete the
  // socket under the new owner.
  o.lock_fd_ = -1;
  o.listen_fd_ = -1;
  o.socket_path_.clear();
}

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::release() {
  // The socket goes before the lock. In the other order a new primary could bind its own socket in
  // between, and this unlink would delete it. Calling release twice is harmless, as the
  // descriptors are then -1.
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    ::unlink(socket_path_.c_str());
  }
  if (lock_fd_ >= 0) ::close(lock_fd_);
  listen_fd_ = lock_fd_ = -1;
}

SingleInstance SingleInstance::acquire(const InstancePaths& paths) {
  SingleInstance self;
  // The lock belongs to the open file description. Without O_CLOEXEC a program started from here
  // would inherit it and keep the lock after this process ends.
  self.lock_fd_ = ::open(paths.lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (self.lock_fd_ < 0) {
    self.error_ = "cannot open " + paths.lock.string() + ": " + errno_text();
    return self;
  }
  if (::flock(self.lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    // Someone else holding the lock is the normal case for a later start; other errors leave the
    // role at Failed.
    if (errno == EWOULDBLOCK) {
      self.role_ = Role::Secondary;
    } else {
      self.error_ = "cannot lock " + paths.lock.string() + ": " + errno_text();
    }
    ::close(self.lock_fd_);
    self.lock_fd_ = -1;
    return self;
  }
  // We hold the lock, so a socket file left behind is stale.
  ::unlink(paths.socket.c_str());
  sockaddr_un addr;
  if (!make_address(paths.socket, addr, self.error_)) return self;
  self.listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (self.listen_fd_ < 0 || ::bind(self.listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(self.listen_fd_, 8) != 0) {
    self.error_ = "cannot listen on " + paths.socket.string() + ": " + errno_text();
    if (self.listen_fd_ >= 0) ::close(self.listen_fd_);
    self.listen_fd_ = -1;
    return self;
  }
  // Set only once listening works, so release never unlinks a socket this object did not set up.
  self.socket_path_ = paths.socket;
  self.role_ = Role::Primary;
  return self;
}

std::optional<SecondStart> SingleInstance::accept_one() {
  if (listen_fd_ < 0) return std::nullopt;
  const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // A stuck peer must not hold the event loop: a short deadline for the read.
  std::string text;
  char buf[4096];
  // One deadline for the whole message, not for each read, so a peer sending a byte at a time is
  // also cut off after a second.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (text.size() < kMaxMessage) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // Zero means the sender closed its end, which completes the message.
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  SecondStart start;
  // Parsing without exceptions: malformed or cut-off text gives no object, and the caller gets a
  // start with empty fields, not nullopt.
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_object()) {
    if (auto it = j.find("args"); it != j.end() && it->is_array())
      for (const auto& a : *it)
        if (a.is_string()) start.args.push_back(a.get<std::string>());
    if (auto it = j.find("cwd"); it != j.end() && it->is_string()) start.cwd = it->get<std::string>();
  }
  return start;
}

bool SingleInstance::hand_over(const InstancePaths& paths, const SecondStart& start,
                               std::string& error) {
  sockaddr_un addr;
  if (!make_address(paths.socket, addr, error)) return false;
  const std::string message = Json{{"args", start.args}, {"cwd", start.cwd}}.dump();
  // The first instance may hold the lock a moment before it listens.
  for (int attempt = 0; attempt < 40; ++attempt) {
    // A fresh socket for each attempt, as one whose connect failed should not be reused. Forty
    // attempts 50 ms apart wait about two seconds.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = "socket: " + errno_text();
      return false;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      std::size_t done = 0;
      while (done < message.size()) {
        // A send may take part of the message, hence the loop. MSG_NOSIGNAL turns a vanished peer
        // into an error instead of a SIGPIPE that would end this process.
        const ssize_t n = ::send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
      if (done == message.size()) return true;
      error = "the running instance did not take the start";
      return false;
    }
    error = "cannot reach the running instance at " + paths.socket.string() + ": " + errno_text();
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace kivo
