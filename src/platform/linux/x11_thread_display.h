#pragma once
// One X connection per thread: hotkey grabs made on a connection report
// their presses there, so each thread owns its grabs and its event queue,
// as a thread's message queue does on Windows.
#include <X11/Xlib.h>

#include <functional>

namespace kivo::platform::x11 {

// The calling thread's connection to $DISPLAY, opened on first use and
// closed when the thread ends; nullptr when no display can be opened.
Display* thread_display();

// Closes the calling thread's connection (its grabs go with it); the next
// thread_display() opens a new one to whatever $DISPLAY names then.
void close_thread_display();

// Installs the chaining error handler behind first_x_error (once).
void install_error_trap();

// Runs `requests` on `display`, waits for the server with XSync and returns
// the first X error code those requests raised (0 when none). Errors of
// other connections still reach the handler that was installed before.
int first_x_error(Display* display, const std::function<void()>& requests);

}  // namespace kivo::platform::x11
