#include "node/hotkey_system.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// A thread that cannot be created stops the program, as it would be left
// without its hotkeys or its API.
void spawn_detached(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "failed to spawn thread: %s\n", e.what());
    std::abort();
  }
}

void start_local_api() {
  const std::string address = "127.0.0.1:" + std::to_string(local_api_port());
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
    return;
  }
  log_line("sd_api", "HTTP server listening on " + address);
  spawn_detached([listener] { sd_api_accept_loop(listener); });
}

}  // namespace

void start_hotkey_system(App& app) {
  // Once per process: a second hotkey thread would share the one channel
  // and split the registrations between two threads' queues.
  static std::atomic<bool> started{false};
  if (started.exchange(true)) return;
  set_hotkey_app_handle(app);
  set_hotkey_map_sink(sync_hotkey_map);
  hotkey_master_switch.store(load_hotkey_enabled());
  log_line("global_hotkey", "starting Windows hotkey system");
  start_local_api();
  platform::prepare_global_hotkeys();
  spawn_detached([] { global_hotkey_message_loop(hotkey_registration_channel()); });
}

}  // namespace kivo
