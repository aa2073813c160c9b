/*
 * Polls two sources from one thread: the channel of hotkey maps and the queue of presses. A pass
 * applies a waiting map before it drains the queue, so presses are looked up in the newest table.
 * An id found there goes through the foreground gate and on to dispatch_hotkey.
 */
#include "node/hotkey_thread.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "node/foreground_gate.h"
#include "node/hotkey_dispatch.h"
#include "node/hotkey_registration.h"
#include "core/logger.h"
#include "platform/global_hotkeys.h"

namespace kivo {
namespace {

// Set at the first press the gate drops, so later drops stay out of the log until the state is
// forgotten.
std::atomic<bool> g_foreground_gate_logged{false};

void on_hotkey_message(int id) {
  with_bound_hotkey(id, [id](const std::string& combo) {
    if (!is_resolve_foreground()) {
      if (!g_foreground_gate_logged.exchange(true)) {
        log_line("global_hotkey", "WM_HOTKEY ignored (foreground gated, B6): " + combo);
      }
      return;
    }
    log_line("global_hotkey", "WM_HOTKEY id=" + std::to_string(id) + " hk=\"" + combo + "\"");
    dispatch_hotkey(combo);
  });
}

}  // namespace

void hotkey_thread_pass(HotkeyMapChannel& channel) {
  if (auto map = channel.try_receive()) {
    register_global_hotkeys(*map);
    if (auto changed = take_unregistered_change()) announce_unregistered_hotkeys(*changed);
  }
  platform::drain_hotkey_messages(on_hotkey_message);
}

void forget_hotkey_thread_state() {
  forget_global_hotkeys();
  g_foreground_gate_logged.store(false);
}

void global_hotkey_message_loop(HotkeyMapChannel& channel, std::stop_token stop) {
  log_line("global_hotkey", "hotkey message loop started");
  while (!stop.stop_requested()) {
    hotkey_thread_pass(channel);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Must run on this thread, which owns the registrations being released.
  forget_hotkey_thread_state();
}

}  // namespace kivo
