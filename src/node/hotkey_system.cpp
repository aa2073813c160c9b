#include "node/hotkey_system.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "node/group_registry.h"
#include "node/hotkey_dispatch.h"
#include "node/hotkey_map.h"
#include "node/hotkey_master_switch.h"
#include "node/hotkey_switch.h"
#include "node/hotkey_thread.h"
#include "node/local_api_server.h"
#include "core/logger.h"
#include "platform/global_hotkeys.h"

namespace kivo {
namespace {

// The threads of one start-up. They are joined, never detached: a thread
// left running at exit meets the process's objects as they are destroyed.
struct RunningSystem {
  int listener = -1;
  std::jthread api;
  std::jthread hotkeys;
};

std::mutex g_system_mutex;
bool g_started = false;  // guarded by g_system_mutex
RunningSystem g_running;   // guarded by g_system_mutex

// A thread that cannot be created stops the program, as it would be left
// without its hotkeys or its API.
template <typename Body>
std::jthread spawn(Body body) {
  try {
    return std::jthread(std::move(body));
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "failed to spawn thread: %s\n", e.what());
    std::abort();
  }
}

int bind_with_retries() {
  int listener = -1;
  for (int attempt = 1; attempt <= 3 && listener < 0; ++attempt) {
    std::error_code error;
    listener = bind_local_api(local_api_port(), error);
    if (listener >= 0) break;
    log_line("sd_api", "HTTP server bind attempt " + std::to_string(attempt) +
                           " failed: " + error.message() + ", retrying...");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  if (listener < 0) {
    log_line("sd_api", "HTTP server bind failed after 3 attempts");
    return -1;
  }
  log_line("sd_api", "HTTP server listening on 127.0.0.1:" + std::to_string(local_api_port()));
  return listener;
}

}  // namespace

void start_hotkey_system(App& app) {
  // Once per process: a second hotkey thread would share the one channel
  // and split the registrations between two threads' queues.
  std::lock_guard lock(g_system_mutex);
  if (g_started) return;
  g_started = true;
  set_hotkey_app_handle(app);
  set_hotkey_map_sink(sync_hotkey_map);
  hotkey_master_switch.store(load_hotkey_enabled());
  log_line("global_hotkey", "starting Windows hotkey system");
  g_running.listener = bind_with_retries();
  if (g_running.listener >= 0) {
    g_running.api = spawn([listener = g_running.listener] { sd_api_accept_loop(listener); });
  }
  platform::prepare_global_hotkeys();
  g_running.hotkeys = spawn([](std::stop_token stop) {
    global_hotkey_message_loop(hotkey_registration_channel(), stop);
  });
}

void stop_hotkey_system() {
  std::lock_guard lock(g_system_mutex);
  if (!g_started) return;
  // A shut-down listener fails the blocked accept (EINVAL), which ends the
  // accept loop after the connection in hand.
  if (g_running.listener >= 0) ::shutdown(g_running.listener, SHUT_RDWR);
  if (g_running.api.joinable()) g_running.api.join();
  if (g_running.listener >= 0) ::close(g_running.listener);
  g_running.hotkeys.request_stop();
  if (g_running.hotkeys.joinable()) g_running.hotkeys.join();
  g_running = RunningSystem{};
  set_hotkey_map_sink(nullptr);
  forget_hotkey_maps();
  forget_hotkey_app_handle();
  hotkey_master_switch.store(true);
  g_started = false;
}

}  // namespace kivo
