#pragma once
// Start-up of the global hotkeys and the local HTTP API, once per process,
// and their stop at exit.
#include "core/app.h"

namespace kivo {

// Publishes the handle, loads the master switch, binds the local HTTP API
// (3 attempts, 200 ms apart) and starts its thread, then starts the hotkey
// thread. A failed bind is only logged. Later calls do nothing until
// stop_hotkey_system.
void start_hotkey_system(App& app);

// Stops the API thread (a request being answered is finished first) and the
// hotkey thread, waits for both, closes the listener, releases the hotkeys
// and forgets what start-up set (handle, switch, maps, ids): the next
// start_hotkey_system starts as in a new process. Runs before the program's
// exit, so no thread of ours outlives the objects it uses. Does nothing when
// not started.
void stop_hotkey_system();

}  // namespace kivo
