/*
 * Runs a small HTTP server on a thread of its own for as long as the object lives. The constructor
 * opens the socket and starts the thread, which takes one connection at a time, reads the request
 * head, looks up its path and closes after a single reply. set() may change replies while the
 * server runs, because the map is shared under a mutex. The destructor stops the loop and waits
 * for the thread.
 */
#pragma once
// Test-only HTTP/1.1 server on 127.0.0.1 (port 0) answering each path with a
// canned reply; a reply may announce more bytes than it sends, then closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kivo::test {

struct CannedReply {
  // Not explicit, so a caller can pass a bare status or a braced list where a CannedReply is
  // expected.
  CannedReply(int s = 200, std::string b = {}, std::optional<std::size_t> announced = std::nullopt)
      : status(s), body(std::move(b)), announced_length(announced) {}
  int status = 200;
  std::string body;
  std::optional<std::size_t> announced_length;  // Content-Length when it differs from the body
};

class CannedHttpServer {
 public:
  CannedHttpServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    // The address was bound with port 0, which lets the kernel pick a free port; getsockname reads
    // back the port that url() needs.
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the socket is listening, because serve() uses fd_ at once.
    thread_ = std::thread([this] { serve(); });
  }
  ~CannedHttpServer() {
    // Set before the shutdown that wakes a blocked accept4, so the loop sees the flag when that
    // call fails and ends.
    stopping_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void set(const std::string& path, CannedReply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }

 private:
  void serve() {
    while (!stopping_) {
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string request;
      char buf[4096];
      // Reads up to the blank line that ends the request head; a request body is not looked at.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, std::size_t(n));
      }
      // In "GET /a HTTP/1.1" the first space is at 3, so start is 4 and the next space at 6 gives
      // "/a". If nothing arrived, npos + 1 wraps to 0 and the path is empty.
      const auto start = request.find(' ') + 1;
      const std::string path = request.substr(start, request.find(' ', start) - start);
      CannedReply reply{404, "not found", std::nullopt};
      {
        // The reply is copied out under the lock, so sending does not hold up set().
        std::lock_guard lock(mutex_);
        if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
      }
      const std::string head = "HTTP/1.1 " + std::to_string(reply.status) +
                               " X\r\nConnection: close\r\nContent-Length: " +
                               std::to_string(reply.announced_length.value_or(reply.body.size())) +
                               "\r\n\r\n";
      // MSG_NOSIGNAL makes a client that has already gone an error return instead of a SIGPIPE
      // that would end the test process.
      const std::string all = head + reply.body;
      ::send(c, all.data(), all.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, CannedReply> replies_;
  std::thread thread_;
};

}  // namespace kivo::test
