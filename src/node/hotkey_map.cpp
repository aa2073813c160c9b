/*
 * Queues hotkey maps for the hotkey thread, skipping one whose signature equals the last one let
 * through.
 */
#include "node/hotkey_map.h"

#include <algorithm>

namespace kivo {

// The pairs (b, F2) and (a, F1) give "a=F1;b=F2;", so a mere change of order does not count as a
// new map.
std::string hotkey_signature(const HotkeyMap& pairs) {
  HotkeyMap sorted = pairs;
  std::sort(sorted.begin(), sorted.end());  // std::string compares as bytes
  std::string signature;
  for (const auto& [key, value] : sorted) {
    signature += key;
    signature += '=';
    signature += value;
    signature += ';';
  }
  return signature;
}

void HotkeyMapChannel::send(HotkeyMap map) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(map));
}

std::optional<HotkeyMap> HotkeyMapChannel::try_receive() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return std::nullopt;
  HotkeyMap map = std::move(queue_.front());
  queue_.pop_front();
  return map;
}

HotkeyMapChannel& hotkey_registration_channel() {
  static HotkeyMapChannel channel;
  return channel;
}

namespace {

std::mutex g_signature_mutex;
std::optional<std::string> g_last_signature;  // guarded by g_signature_mutex

}  // namespace

void forget_hotkey_maps() {
  std::lock_guard lock(g_signature_mutex);
  g_last_signature.reset();
  // The channel's lock is taken inside the signature lock here; sync_hotkey_map releases the
  // signature lock before sending, so the two never nest the other way round.
  while (hotkey_registration_channel().try_receive()) {
  }
}

void sync_hotkey_map(HotkeyMap pairs) {
  std::string signature = hotkey_signature(pairs);
  {
    std::lock_guard lock(g_signature_mutex);
    if (g_last_signature == signature) return;
    g_last_signature = std::move(signature);
  }
  hotkey_registration_channel().send(std::move(pairs));
}

}  // namespace kivo
