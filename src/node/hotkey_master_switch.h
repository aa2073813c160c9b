#pragma once
#include <atomic>

namespace kivo {

// The master switch of the global hotkeys: while on, a fired hotkey reaches
// the page as "global-hotkey", while off as "hotkey-muted". Loaded from the
// switch file at start-up.
extern std::atomic<bool> hotkey_master_switch;

}  // namespace kivo
