#pragma once
// System-wide hotkeys, in the platform's hotkey vocabulary: modifier bits and
// virtual-key codes of the Windows hotkey API. A registration belongs to the
// thread that made it, and its presses arrive in that thread's queue.
#include <functional>

namespace kivo::platform {

inline constexpr unsigned kModAlt = 0x0001;
inline constexpr unsigned kModControl = 0x0002;
inline constexpr unsigned kModShift = 0x0004;
inline constexpr unsigned kModWin = 0x0008;

// Installs what registration needs process-wide (on X11, the error handler
// that reports taken combinations). Call once before any other thread
// registers; on the GUI thread, so it cannot interleave with the toolkit's
// own handler changes. Registering without it installs it on first use.
void prepare_global_hotkeys();

// False when the combination is held elsewhere (another program, or an
// earlier registration) or cannot be registered at all.
bool register_hotkey(int id, unsigned modifiers, unsigned virtual_key);

// Releases one registration of the calling thread; unknown ids are ignored.
void unregister_hotkey(int id);

// Releases every registration of the calling thread and lets go of what it
// learned of the display, so its next registration starts as on a new
// thread (on X11, on a new connection to the display $DISPLAY names then).
void release_thread_hotkeys();

// Takes every message waiting in the calling thread's queue without
// blocking and reports the id of each hotkey press, in arrival order.
void drain_hotkey_messages(const std::function<void(int id)>& on_hotkey);

}  // namespace kivo::platform
