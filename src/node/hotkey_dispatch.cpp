/*
 * Passes fired hotkeys and the list of unregistered ones to the page through one shared
 * application pointer.
 */
#include "node/hotkey_dispatch.h"

#include <atomic>
#include <string>

#include "node/hotkey_master_switch.h"
#include "core/logger.h"

namespace kivo {
namespace {

std::atomic<App*> g_app{nullptr};

}  // namespace

void set_hotkey_app_handle(App& app) {
  App* expected = nullptr;
  // Succeeds only while the pointer is null, so another App can be published only after
  // forget_hotkey_app_handle.
  g_app.compare_exchange_strong(expected, &app);
}

void forget_hotkey_app_handle() { g_app.store(nullptr); }

App* hotkey_app_handle() { return g_app.load(); }

void dispatch_hotkey(std::string_view combo) {
  // Loaded once, so the null test and the emit use the same pointer.
  App* app = g_app.load();
  if (!app) return;
  const Json payload = std::string(combo);
  if (hotkey_master_switch.load()) {
    app->emit_all("global-hotkey", payload);
    return;
  }
  app->emit_all("hotkey-muted", payload);
  log_line("global_hotkey", "hotkey MUTED (master OFF): " + std::string(combo));
}

void announce_unregistered_hotkeys(const std::vector<std::string>& texts) {
  App* app = g_app.load();
  if (!app) return;
  app->emit_all("hotkeys-unregistered", Json(texts));
}

}  // namespace kivo
