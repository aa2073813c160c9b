#include "node/hotkey_system.h"

#include <chrono>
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
#include "node/logger.h"

namespace kivo {
namespace {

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
  std::thread(sd_api_accept_loop, listener).detach();
}

}  // namespace

void start_hotkey_system(App& app) {
  set_hotkey_app_handle(app);
  set_hotkey_map_sink(sync_hotkey_map);
  hotkey_master_switch.store(load_hotkey_enabled());
  log_line("global_hotkey", "starting Windows hotkey system");
  start_local_api();
  std::thread([] { global_hotkey_message_loop(hotkey_registration_channel()); }).detach();
}

}  // namespace kivo
