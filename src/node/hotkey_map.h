#pragma once
// The groups' hotkeys as the hotkey side takes them: (group id, hotkey text)
// pairs in the groups' order, and the queue that carries them to the hotkey
// thread.
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "node/group_registry.h"  // HotkeyMap

namespace kivo {

// Every pair as "key=value;", pairs sorted by key then value (byte order).
std::string hotkey_signature(const HotkeyMap& pairs);

// Unbounded, many senders, one receiver that polls.
class HotkeyMapChannel {
 public:
  void send(HotkeyMap map);
  std::optional<HotkeyMap> try_receive();

 private:
  std::mutex mutex_;
  std::deque<HotkeyMap> queue_;
};

// The process's channel to the hotkey thread. It exists from the start, so
// maps sent before the thread runs wait for it: every map is applied on the
// hotkey thread, whose queue receives the presses.
HotkeyMapChannel& hotkey_registration_channel();

// Empties the channel and forgets the last signature: the next map passes.
void forget_hotkey_maps();

// Lets the map through to the hotkey thread only when its signature differs
// from the last one let through (none at start).
void sync_hotkey_map(HotkeyMap pairs);

}  // namespace kivo
