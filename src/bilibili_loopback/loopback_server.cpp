#include "bilibili_loopback/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "bilibili_loopback/loopback_state.h"
#include "bilibili_loopback/media_request.h"
#include "core/socket_io.h"

namespace kivo::loopback {
namespace {

using StartOutcome = Outcome<std::shared_ptr<LoopbackState>>;

std::string system_error_text(int error) { return std::system_category().message(error); }

sockaddr_in loopback_address(std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

// Linux keeps thread names to 15 bytes; the names are cut to fit.
void name_this_thread(const char* name) {
  char shortened[16] = {};
  std::memcpy(shortened, name, std::min(std::strlen(name), sizeof shortened - 1));
  pthread_setname_np(pthread_self(), shortened);
}

std::string hex_token(const unsigned char* bytes, std::size_t n) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 0x0f]);
  }
  return out;
}

// The request threads take the connections themselves: every thread
// without a request waits in accept on the shared listener, and the kernel
// hands each new connection to one of them, which serves it. A connection
// thus reaches the thread that serves it without a hand-over between
// threads. A thread that takes the last waiting place starts another thread
// before it serves, so each connection still has a thread of its own and a
// held-up transfer holds up nothing. A thread whose request is done waits a
// while for the next one before it ends: starting a thread cost more than
// sending a 1 MiB range does.
class RequestThreads : public std::enable_shared_from_this<RequestThreads> {
 public:
  RequestThreads(int listener, std::shared_ptr<LoopbackState> state)
      : listener_(listener), state_(std::move(state)) {}
  ~RequestThreads() { close(listener_); }

  // Accepts and serves until serving ends (or, when other threads wait,
  // until no connection came for a while).
  void run() {
    waiting_.fetch_add(1);
    for (;;) {
      const int connection = accept_next();
      if (connection < 0) return;
      if (waiting_.fetch_sub(1) == 1) start_thread();
      handle_loopback_request(connection, state_);
      waiting_.fetch_add(1);
    }
  }

 private:
  static constexpr auto kLinger = std::chrono::seconds(30);

  // A connection, or -1 when this thread leaves (serving ended, or the
  // thread lingered long enough with another one waiting).
  int accept_next();

  // Leaves the waiting threads when another one still waits.
  bool leave_when_not_last() {
    int now = waiting_.load();
    while (now > 1) {
      if (waiting_.compare_exchange_weak(now, now - 1)) return true;
    }
    return false;
  }

  // Stops listening: threads waiting in accept wake with an error and see
  // `ended_`, and new connections are refused. The descriptor is closed when
  // the last thread lets go of this object.
  void end_serving() {
    ended_.store(true);
    ::shutdown(listener_, SHUT_RDWR);
  }

  // A detached thread with a small stack: a request needs little. When no
  // thread can be started, the ones there take the next connections once
  // their requests are done.
  void start_thread() {
    auto self = std::make_unique<std::shared_ptr<RequestThreads>>(shared_from_this());
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    if (pthread_create(&thread, &attr, &RequestThreads::run_started, self.get()) == 0) {
      self.release();
    }
    pthread_attr_destroy(&attr);
  }

  static void* run_started(void* arg) {
    std::unique_ptr<std::shared_ptr<RequestThreads>> self(
        static_cast<std::shared_ptr<RequestThreads>*>(arg));
    name_this_thread("kivo-video-request");
    (*self)->run();
    return nullptr;
  }

  const int listener_;
  const std::shared_ptr<LoopbackState> state_;
  std::atomic<int> waiting_{0};  // threads in accept_next
  std::atomic<bool> ended_{false};
};

int RequestThreads::accept_next() {
  using Clock = std::chrono::steady_clock;
  const auto linger_end = Clock::now() + kLinger;
  while (!state_->shutdown.load() && !ended_.load()) {
    // Waits at most the listener's receive time-out (25 ms), so the
    // shutdown flag is seen within 25 ms.
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0 && state_->shutdown.load()) {
      close(connection);  // most likely the stop's own wake-up connection
      break;
    }
    if (connection >= 0) return connection;
    const int error = errno;
    const net::AcceptStep step = net::accept_step(error);
    if (step == net::AcceptStep::retry) continue;
    if (step == net::AcceptStep::idle) {
      if (Clock::now() >= linger_end && leave_when_not_last()) return -1;
      continue;
    }
    if (step == net::AcceptStep::pause) {
      // Out of descriptors or memory: a passing shortage, not a reason to
      // stop serving for the rest of the run.
      std::this_thread::sleep_for(net::kAcceptPause);
      continue;
    }
    if (ended_.load()) break;  // woken by another thread ending serving
    if (!state_->shutdown.load()) {
      std::fprintf(stderr, "[bilibili-loopback] accept failed: %s\n",
                   system_error_text(error).c_str());
    }
    break;
  }
  end_serving();
  waiting_.fetch_sub(1);
  return -1;
}

}  // namespace

StartOutcome start_video_loopback() { return start_video_loopback(loopback_settings()); }

StartOutcome start_video_loopback(const LoopbackSettings& settings, RandomSource random) {
  if (!random) random = &RAND_bytes;

  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr = loopback_address(0);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener, SOMAXCONN) != 0) {
    const int error = errno;
    if (listener >= 0) close(listener);
    return StartOutcome::fail("failed to bind video loopback: " + system_error_text(error));
  }
  auto fail_closing = [listener](std::string text) {
    close(listener);
    return StartOutcome::fail(std::move(text));
  };

  // Accept waits at most 25 ms, so a waiting thread sees the shutdown flag
  // within that time; several threads can wait at once, each connection
  // wakes one of them.
  timeval accept_wait{0, 25000};
  if (setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &accept_wait, sizeof accept_wait) != 0) {
    return fail_closing("failed to configure video loopback: " + system_error_text(errno));
  }

  sockaddr_in bound{};
  socklen_t bound_length = sizeof bound;
  if (getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &bound_length) != 0) {
    return fail_closing("failed to read video loopback address: " + system_error_text(errno));
  }
  const std::uint16_t port = ntohs(bound.sin_port);

  unsigned char random_bytes[32];
  if (random(random_bytes, sizeof random_bytes) != 1) {
    return fail_closing("failed to create video loopback token: unexpected situation");
  }
  std::string token = hex_token(random_bytes, sizeof random_bytes);
  OPENSSL_cleanse(random_bytes, sizeof random_bytes);

  std::string client_error;
  auto client = HttpClient::create(settings, client_error);
  if (!client) return fail_closing("failed to create Bilibili client: " + client_error);

  auto state = std::make_shared<LoopbackState>(std::move(token), port, std::move(client));
  try {
    std::thread(run_loopback_accept_loop, listener, state).detach();
  } catch (const std::system_error& e) {
    return fail_closing("failed to start video loopback: " + e.code().message());
  }

  std::printf("[bilibili-loopback] listening on 127.0.0.1:%u\n", static_cast<unsigned>(port));
  std::fflush(stdout);
  return StartOutcome(std::move(state));
}

void run_loopback_accept_loop(int listener, std::shared_ptr<LoopbackState> state) {
  name_this_thread("kivo-video-loopback");
  std::make_shared<RequestThreads>(listener, std::move(state))->run();
}

void stop_video_loopback(LoopbackState& state) {
  state.shutdown.store(true);
  {
    auto cache = state.cache.lock();
    if (!cache.poisoned()) clear_video_cache(*cache);
  }
  const int wake = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (wake >= 0) {
    sockaddr_in addr = loopback_address(state.port);
    connect(wake, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    close(wake);
  }
}

}  // namespace kivo::loopback
