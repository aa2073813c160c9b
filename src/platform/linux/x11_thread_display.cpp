/*
 * Gives each thread its own X connection and collects the errors raised by a chosen run of
 * requests. A connection is tried once per thread, and a failed try is remembered until the
 * connection is closed. Xlib has one error handler per process, so first_x_error points a
 * thread-local trap at its own stack, and the shared handler writes there when the display
 * matches, passing other errors to the handler it replaced.
 */
#include "platform/linux/x11_thread_display.h"

#include <mutex>

namespace kivo::platform::x11 {
namespace {

struct ErrorTrap {
  Display* display = nullptr;
  int first_error = 0;
};

thread_local ErrorTrap* t_trap = nullptr;
XErrorHandler g_previous_handler = nullptr;

int trapping_handler(Display* display, XErrorEvent* event) {
  // Xlib calls the handler on the thread that reads the reply, which is the
  // thread that set the trap for its own connection.
  if (t_trap && t_trap->display == display) {
    if (!t_trap->first_error) t_trap->first_error = event->error_code;
    return 0;
  }
  return g_previous_handler ? g_previous_handler(display, event) : 0;
}

struct ThreadConnection {
  Display* display = nullptr;
  bool tried = false;
  void close() {
    if (display) XCloseDisplay(display);
    display = nullptr;
    tried = false;
  }
  ~ThreadConnection() { close(); }
};

ThreadConnection& thread_connection() {
  thread_local ThreadConnection connection;
  return connection;
}

}  // namespace

Display* thread_display() {
  ThreadConnection& connection = thread_connection();
  if (!connection.tried) {
    connection.tried = true;
    XInitThreads();
    connection.display = XOpenDisplay(nullptr);
  }
  return connection.display;
}

void close_thread_display() { thread_connection().close(); }

void install_error_trap() {
  static std::once_flag once;
  std::call_once(once, [] { g_previous_handler = XSetErrorHandler(trapping_handler); });
}

int first_x_error(Display* display, const std::function<void()>& requests) {
  install_error_trap();
  ErrorTrap trap{display, 0};
  ErrorTrap* outer = t_trap;
  t_trap = &trap;
  requests();
  // Requests are buffered and their errors come back later, so the trap must stay set until the
  // server has handled them all.
  XSync(display, False);
  // Restoring the outer trap lets calls nest; an error caught by the inner call is not seen by the
  // outer one.
  t_trap = outer;
  return trap.first_error;
}

}  // namespace kivo::platform::x11
