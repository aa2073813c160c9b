#pragma once
// Start-up of the global hotkeys and the local HTTP API, once per process.
#include "core/app.h"

namespace kivo {

// Publishes the handle, loads the master switch, binds the local HTTP API
// (3 attempts, 200 ms apart) and starts its thread, then starts the hotkey
// thread. A failed bind is only logged. Later calls do nothing.
void start_hotkey_system(App& app);

}  // namespace kivo
