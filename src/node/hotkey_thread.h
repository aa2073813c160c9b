#pragma once
// The global hotkey thread: it makes every registration, so the presses come
// to its own queue, and hands the presses that pass the foreground gate to
// dispatch_hotkey.
#include "node/hotkey_map.h"

namespace kivo {

// One pass: apply at most one waiting map, then handle every waiting press.
void hotkey_thread_pass(HotkeyMapChannel& channel);

// The thread body: a pass every 10 ms, for ever.
[[noreturn]] void global_hotkey_message_loop(HotkeyMapChannel& channel);

}  // namespace kivo
