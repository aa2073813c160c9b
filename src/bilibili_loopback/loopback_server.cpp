#include "bilibili_loopback/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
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

struct RequestStart {
  int connection;
  std::shared_ptr<LoopbackState> state;
};

// Each connection gets a thread of its own, but a thread whose request is
// done waits a while for the next connection before it ends: starting a
// thread (its stack, its first scheduling) cost more than sending a 1 MiB
// range does. A connection that finds no waiting thread starts a new one.
class RequestThreads {
 public:
  bool hand_over(int connection, const std::shared_ptr<LoopbackState>& state) {
    bool queued = false;
    {
      std::lock_guard lock(mutex_);
      if (idle_ > waiting_.size()) {
        waiting_.push_back({connection, state});
        queued = true;
      }
    }
    if (queued) {
      wake_.notify_one();  // outside the lock: the woken thread need not wait for it
      return true;
    }
    return start_thread(std::make_unique<RequestStart>(RequestStart{connection, state}));
  }

 private:
  static constexpr auto kLinger = std::chrono::seconds(30);

  // A detached thread with a small stack: a request needs little.
  bool start_thread(std::unique_ptr<RequestStart> first) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attr, &RequestThreads::run, first.get()) == 0;
    pthread_attr_destroy(&attr);
    if (started) first.release();
    return started;
  }

  static void* run(void* arg);

  std::optional<RequestStart> next() {
    std::unique_lock lock(mutex_);
    ++idle_;
    const bool got = wake_.wait_for(lock, kLinger, [this] { return !waiting_.empty(); });
    --idle_;
    if (!got) return std::nullopt;
    RequestStart start = std::move(waiting_.front());
    waiting_.pop_front();
    return start;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<RequestStart> waiting_;
  std::size_t idle_ = 0;
};

// Never destroyed: detached request threads may outlive everything else.
RequestThreads& request_threads() {
  static auto* threads = new RequestThreads;
  return *threads;
}

void* RequestThreads::run(void* arg) {
  std::unique_ptr<RequestStart> first(static_cast<RequestStart*>(arg));
  name_this_thread("kivo-video-request");
  handle_loopback_request(first->connection, std::move(first->state));
  first.reset();
  while (auto start = request_threads().next()) {
    handle_loopback_request(start->connection, std::move(start->state));
  }
  return nullptr;
}

bool start_request_thread(int connection, const std::shared_ptr<LoopbackState>& state) {
  return request_threads().hand_over(connection, state);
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

  const int flags = fcntl(listener, F_GETFL);
  if (flags < 0 || fcntl(listener, F_SETFL, flags | O_NONBLOCK) != 0) {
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
  while (!state->shutdown.load()) {
    const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) {
      if (!start_request_thread(connection, state)) close(connection);  // silently
      continue;
    }
    const int error = errno;
    const net::AcceptStep step = net::accept_step(error);
    if (step == net::AcceptStep::retry) continue;
    if (step == net::AcceptStep::idle) {
      // The idle pause: at most 25 ms, cut short when a connection arrives,
      // so the shutdown flag is still seen within 25 ms but a player's next
      // range request does not wait out the pause.
      pollfd ready{listener, POLLIN, 0};
      poll(&ready, 1, 25);
      continue;
    }
    if (step == net::AcceptStep::pause) {
      // Out of descriptors or memory: a passing shortage, not a reason to
      // stop serving for the rest of the run.
      std::this_thread::sleep_for(net::kAcceptPause);
      continue;
    }
    if (!state->shutdown.load()) {
      std::fprintf(stderr, "[bilibili-loopback] accept failed: %s\n",
                   system_error_text(error).c_str());
    }
    break;
  }
  state.reset();
  close(listener);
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
