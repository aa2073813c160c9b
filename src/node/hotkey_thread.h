#pragma once
// The global hotkey thread: it makes every registration, so the presses come
// to its own queue, and hands the presses that pass the foreground gate to
// dispatch_hotkey.
#include <stop_token>

#include "node/hotkey_map.h"

namespace kivo {

// One pass: apply at most one waiting map, then handle every waiting press.
void hotkey_thread_pass(HotkeyMapChannel& channel);

// Releases the calling thread's hotkeys and forgets what passes remember
// (bindings, ids, the announced list, the logged gate drop): the next pass
// starts as on a new hotkey thread.
void forget_hotkey_thread_state();

// The thread body: a pass every 10 ms until `stop` is requested, then
// forget_hotkey_thread_state().
void global_hotkey_message_loop(HotkeyMapChannel& channel, std::stop_token stop);

}  // namespace kivo
