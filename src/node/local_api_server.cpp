#include "node/local_api_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "core/socket_io.h"
#include "node/local_api_routes.h"

namespace kivo {
namespace {

constexpr std::uint16_t kLocalApiPort = 18723;
constexpr size_t kRequestBuffer = 4096;
// A client that sends nothing is answered "empty request" after this; a
// send that makes no progress for this long ends too.
constexpr timeval kClientTimeLimit{2, 0};
constexpr std::chrono::seconds kRequestWait{kClientTimeLimit.tv_sec};
// Connections waiting for their request, and answered ones waiting for their
// peer to close; more stay in the listen backlog.
constexpr std::size_t kMaxWaiting = 256;
constexpr std::size_t kMaxClosing = 256;
// How long an answered connection is kept open for its peer to close.
constexpr std::chrono::milliseconds kLinger{200};

std::error_code last_error() { return {errno, std::system_category()}; }

using Clock = std::chrono::steady_clock;

struct Watched {
  int connection;
  Clock::time_point deadline;
};

// Milliseconds until the earliest deadline (at least 0), or -1 for none.
int poll_timeout(const std::vector<Watched>& a, const std::vector<Watched>& b,
                 Clock::time_point now) {
  std::optional<Clock::time_point> earliest;
  for (const auto* list : {&a, &b})
    for (const auto& w : *list)
      if (!earliest || w.deadline < *earliest) earliest = w.deadline;
  if (!earliest) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*earliest - now).count();
  return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// A connection with nothing left unread closes at once (its peer sees the
// end of the answer); one whose peer may have sent more than was read waits
// for the peer to close, as closing it now would reset it and a reset
// destroys the answer's unread end.
void close_answered(int connection, bool unread, std::vector<Watched>& closing) {
  if (unread && net::end_reply(connection)) {
    closing.push_back({connection, Clock::now() + kLinger});
  } else {
    ::close(connection);
  }
}

// Accepts what the backlog holds; false once the listener has ended.
bool accept_waiting(int listener, std::vector<Watched>& waiting) {
  while (waiting.size() < kMaxWaiting) {
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) {
      waiting.push_back({connection, Clock::now() + kRequestWait});
      continue;
    }
    switch (net::accept_step(errno)) {
      case net::AcceptStep::stop:
        return false;
      case net::AcceptStep::pause:
        std::this_thread::sleep_for(net::kAcceptPause);
        return true;
      case net::AcceptStep::idle:
        return true;
      case net::AcceptStep::retry:
        continue;
    }
  }
  return true;
}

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

// Requests are answered one at a time, but a connection is taken up only
// once its request has arrived: a client that connects and stays silent
// waits beside the others instead of in front of them. The wait of an
// answered connection for its peer to close is watched here too, beside the
// next requests, instead of holding the line.
void sd_api_accept_loop(int listener) {
  // poll may call a connection ready that is gone before accept takes it.
  ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK);
  std::vector<Watched> waiting;  // in order of arrival
  std::vector<Watched> closing;
  std::vector<Watched> still;
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    for (const auto& w : waiting) fds.push_back({w.connection, POLLIN, 0});
    for (const auto& c : closing) fds.push_back({c.connection, POLLIN, 0});
    const bool room = waiting.size() < kMaxWaiting && closing.size() < kMaxClosing;
    if (room) fds.push_back({listener, POLLIN, 0});
    const int n = ::poll(fds.data(), fds.size(), poll_timeout(waiting, closing, Clock::now()));
    if (n < 0 && errno != EINTR && errno != ENOMEM) break;
    if (n < 0) continue;
    const auto now = Clock::now();

    still.clear();
    for (std::size_t i = 0; i < closing.size(); ++i) {
      const Watched& c = closing[i];
      const bool done = fds[waiting.size() + i].revents != 0 && net::drain_input(c.connection);
      if (done || now >= c.deadline) {
        ::close(c.connection);
      } else {
        still.push_back(c);
      }
    }
    closing.swap(still);

    // Those whose request came (or whose peer left), and those out of time,
    // in order of arrival; the rest keep waiting.
    still.clear();
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      const Watched& w = waiting[i];
      if (fds[i].revents != 0) {
        close_answered(w.connection, handle_sd_api_request(w.connection), closing);
      } else if (now >= w.deadline) {
        // Nothing came, so nothing is left unread.
        write_json_response(w.connection, 400, R"({"error":"empty request"})");
        close_answered(w.connection, false, closing);
      } else {
        still.push_back(w);
      }
    }
    waiting.swap(still);
    if (room && fds.back().revents != 0 && !accept_waiting(listener, waiting)) break;
  }
  for (const auto* list : {&waiting, &closing})
    for (const auto& w : *list) ::close(w.connection);
}

bool handle_sd_api_request(int connection) {
  char buffer[kRequestBuffer];
  ssize_t n;
  do {
    n = ::recv(connection, buffer, sizeof buffer, 0);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    write_json_response(connection, 400, R"({"error":"empty request"})");
    return n < 0;
  }
  const ApiResponse response =
      answer_local_api_request(std::string_view(buffer, static_cast<size_t>(n)));
  write_json_response(connection, response.status, response.body);
  // A receive takes all that has come up to the buffer's size: a shorter one
  // left nothing behind.
  return static_cast<size_t>(n) == sizeof buffer;
}

std::error_code write_json_response(int connection, std::uint16_t status, std::string_view body) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " ";
  head += reason_phrase(status);
  head += "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nConnection: close\r\n\r\n";
  // One call carries the head, then the body: the body never goes out
  // before the whole head.
  return net::send_all(connection, head, body);
}

}  // namespace kivo
