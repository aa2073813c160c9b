#pragma once
// A private X server (Xvfb) for one test process, so that key grabs and
// focus changes of tests running in parallel never meet; plus small helpers
// to make top-level windows and to drive them with xdotool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace kivo::test {

class PrivateDisplay {
 public:
  // Starts the server and points $DISPLAY at it; ok() tells whether it runs.
  // The server lives until this process ends (the code under test keeps
  // per-thread connections open until its threads end).
  PrivateDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string fd_text = std::to_string(fds[1]);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::close(fds[0]);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "1280x800x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    display_ = XOpenDisplay(nullptr);
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool ok() const { return display_ != nullptr; }
  // The test's own connection (not the one of the code under test).
  Display* x() const { return display_; }

  // A mapped top-level window with the given title (as _NET_WM_NAME and
  // WM_NAME), class and, when `pid` is set, _NET_WM_PID.
  Window window(const std::string& title, const std::string& instance, const std::string& klass,
                std::optional<long> pid = std::nullopt) {
    const Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 200, 100,
                                         0, 0, 0);
    if (!title.empty()) {
      XStoreName(display_, w, title.c_str());
      XChangeProperty(display_, w, XInternAtom(display_, "_NET_WM_NAME", False),
                      XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(title.data()),
                      static_cast<int>(title.size()));
    }
    if (!instance.empty() || !klass.empty()) {
      XClassHint hint{const_cast<char*>(instance.c_str()), const_cast<char*>(klass.c_str())};
      XSetClassHint(display_, w, &hint);
    }
    if (pid) {
      XChangeProperty(display_, w, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(&*pid), 1);
    }
    XMapWindow(display_, w);
    XSync(display_, False);
    return w;
  }

  static void xdotool(const std::string& args) {
    const std::string command = "xdotool " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void focus(Window w) { xdotool("windowfocus --sync " + std::to_string(w)); }

 private:
  Display* display_ = nullptr;
};

// The process's private display, started on first use.
inline PrivateDisplay& private_display() {
  static PrivateDisplay* display = new PrivateDisplay();  // never torn down: see above
  return *display;
}

// Calls `step` until `done` holds or five seconds have passed.
inline bool pump_until(const std::function<void()>& step, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

}  // namespace kivo::test
