#include "node/local_api_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/socket_io.h"
#include "node/local_api_routes.h"

namespace kivo {
namespace {

constexpr std::uint16_t kLocalApiPort = 18723;
constexpr size_t kRequestBuffer = 4096;
// One connection at a time: a client that sends nothing must not hold the
// API for longer than this.
constexpr timeval kClientTimeLimit{2, 0};

std::error_code last_error() { return {errno, std::system_category()}; }

}  // namespace

std::uint16_t local_api_port() {
  if (const char* v = std::getenv("KIVO_LOCAL_API_PORT"); v && *v) {
    char* end = nullptr;
    const unsigned long port = std::strtoul(v, &end, 10);
    if (*end == '\0' && port <= 65535) return static_cast<std::uint16_t>(port);
  }
  return kLocalApiPort;
}

int bind_local_api(std::uint16_t port, std::error_code& error) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = last_error();
    return -1;
  }
  // On Linux this only lets a restarted program rebind over connections
  // still in TIME_WAIT (the Windows default); a live listener keeps the port.
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // Accepted connections inherit these time limits (Linux copies them).
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &kClientTimeLimit, sizeof kClientTimeLimit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kClientTimeLimit, sizeof kClientTimeLimit);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd, 128) != 0) {
    error = last_error();
    ::close(fd);
    return -1;
  }
  error.clear();
  return fd;
}

void sd_api_accept_loop(int listener) {
  for (;;) {
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) {
      handle_sd_api_request(connection);
      continue;
    }
    const net::AcceptStep step = net::accept_step(errno);
    if (step == net::AcceptStep::stop) break;
    if (step == net::AcceptStep::pause) std::this_thread::sleep_for(net::kAcceptPause);
  }
}

void handle_sd_api_request(int connection) {
  char buffer[kRequestBuffer];
  ssize_t n;
  do {
    n = ::recv(connection, buffer, sizeof buffer, 0);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    write_json_response(connection, 400, R"({"error":"empty request"})");
    return;
  }
  const ApiResponse response =
      answer_local_api_request(std::string_view(buffer, static_cast<size_t>(n)));
  write_json_response(connection, response.status, response.body);
}

std::error_code write_json_response(int connection, std::uint16_t status, std::string_view body) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " ";
  head += reason_phrase(status);
  head += "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nConnection: close\r\n\r\n";
  // One call carries the head, then the body: the body never goes out
  // before the whole head.
  const std::error_code error = net::send_all(connection, head, body);
  net::close_after_reply(connection);
  return error;
}

}  // namespace kivo
