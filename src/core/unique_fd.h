#pragma once
// A file descriptor that closes itself.
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace kivo {

// The error of the system call that just failed.
inline std::error_code last_error() { return {errno, std::generic_category()}; }

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Closes now, reporting the error a late write-back may give.
  std::error_code close() {
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0) return last_error();
    return {};
  }

 private:
  int fd_ = -1;
};

}  // namespace kivo
