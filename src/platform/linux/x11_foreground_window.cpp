// The window in front on X11: _NET_ACTIVE_WINDOW while a window manager is
// running, else the input focus, walked up to the top-level client.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/foreground_window.h"
#include "platform/linux/x11_thread_display.h"

namespace kivo::platform {
namespace {

// One property's raw value, or nothing.
std::optional<std::string> read_property(Display* d, Window w, Atom property, Atom type,
                                         int format) {
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> value;
  // The window may belong to another client and vanish at any moment; the trap keeps the resulting
  // BadWindow from Xlib's default handler, which ends the process.
  x11::first_x_error(d, [&] {
    // The length counts 32-bit units, so at most 65536 * 4 bytes (256 KiB) are read and a longer
    // value is cut.
    if (XGetWindowProperty(d, w, property, 0, 1 << 16, False, type, &actual_type,
                           &actual_format, &count, &after, &data) != Success) {
      data = nullptr;
    }
  });
  if (data && actual_type == type && actual_format == format) {
    // Xlib returns format 32 items as an array of long, whatever the width of long. On a 64-bit
    // build one item therefore takes 8 bytes here, not 4.
    const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    value.emplace(reinterpret_cast<const char*>(data), count * unit);
  }
  if (data) XFree(data);
  return value;
}

// Reads the first window id of the property. The size check covers a property that exists but
// holds no items.
std::optional<Window> window_property(Display* d, Window w, const char* name) {
  const auto v = read_property(d, w, XInternAtom(d, name, False), XA_WINDOW, 32);
  if (!v || v->size() < sizeof(long)) return std::nullopt;
  return static_cast<Window>(*reinterpret_cast<const unsigned long*>(v->data()));
}

// _NET_ACTIVE_WINDOW counts only while the manager that announces itself
// through _NET_SUPPORTING_WM_CHECK is alive.
std::optional<Window> active_window_from_manager(Display* d, Window root) {
  const auto check = window_property(d, root, "_NET_SUPPORTING_WM_CHECK");
  if (!check || !*check) return std::nullopt;
  // The root's property can outlive the manager that set it, so the window it names must exist and
  // name itself too. If the root says 0x400001, window 0x400001 must also say 0x400001.
  const auto self = window_property(d, *check, "_NET_SUPPORTING_WM_CHECK");
  if (!self || *self != *check) return std::nullopt;
  const auto active = window_property(d, root, "_NET_ACTIVE_WINDOW");
  // Zero means that no window is active; the caller then asks for the input focus.
  if (!active || !*active) return std::nullopt;
  return active;
}

bool has_client_properties(Display* d, Window w) {
  return read_property(d, w, XA_WM_CLASS, XA_STRING, 8).has_value() ||
         read_property(d, w, XA_WM_NAME, AnyPropertyType, 8).has_value() ||
         read_property(d, w, XInternAtom(d, "_NET_WM_NAME", False),
                       XInternAtom(d, "UTF8_STRING", False), 8)
             .has_value();
}

// From a focused (possibly inner) window up to the window that carries the
// client's name and class, stopping below the root.
Window client_window(Display* d, Window w, Window root) {
  // Testing before climbing matters under a manager that wraps clients in frames: the walk stops
  // at the client and does not reach the frame. A focused inner window without these properties
  // moves up to its parent first.
  for (Window current = w;;) {
    if (has_client_properties(d, current)) return current;
    Window r = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool ok = false;
    x11::first_x_error(d, [&] { ok = XQueryTree(d, current, &r, &parent, &children, &count); });
    if (children) XFree(children);
    // When the tree can't be read or the next step is the root, the last window reached is the
    // answer, so the caller gets a window even if none carries the properties.
    if (!ok || !parent || parent == root) return current;
    current = parent;
  }
}

std::string window_title(Display* d, Window w) {
  // An empty _NET_WM_NAME still counts as present and gives an empty title; the older WM_NAME is
  // read only when this one is missing or of another type.
  if (auto name = read_property(d, w, XInternAtom(d, "_NET_WM_NAME", False),
                                XInternAtom(d, "UTF8_STRING", False), 8)) {
    return *name;
  }
  XTextProperty text{};
  std::string title;
  int got = 0;
  x11::first_x_error(d, [&] { got = XGetWMName(d, w, &text); });
  if (got && text.value) {
    char** list = nullptr;
    int n = 0;
    // Negative results are errors, while a positive one counts characters that could not be
    // converted, so a partly converted title is still used.
    if (Xutf8TextPropertyToTextList(d, &text, &list, &n) >= Success && list && n > 0) {
      title = list[0];
    }
    if (list) XFreeStringList(list);
    XFree(text.value);
  }
  return title;
}

// Instance and class of WM_CLASS, joined by a space.
std::string window_class(Display* d, Window w) {
  const auto raw = read_property(d, w, XA_WM_CLASS, XA_STRING, 8);
  if (!raw) return {};
  std::string out;
  // WM_CLASS holds two strings, each ended by a NUL: "xterm\0XTerm\0" becomes "xterm XTerm " here,
  // and the loop below drops the last space.
  for (char c : *raw) out += c ? c : ' ';
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A window without _NET_WM_PID counts as not ours.
bool owned_by_this_process(Display* d, Window w) {
  const auto pid = read_property(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32);
  return pid && pid->size() >= sizeof(long) &&
         *reinterpret_cast<const unsigned long*>(pid->data()) ==
             static_cast<unsigned long>(getpid());
}

}  // namespace

std::optional<ForegroundWindow> foreground_window() {
  Display* d = x11::thread_display();
  if (!d) return std::nullopt;
  const Window root = DefaultRootWindow(d);
  std::optional<Window> front = active_window_from_manager(d, root);
  if (!front) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // None and PointerRoot are special focus values, not windows to query.
    if (focus == None || focus == PointerRoot || focus == root) return std::nullopt;
    front = focus;
  }
  const Window client = client_window(d, *front, root);
  ForegroundWindow info;
  info.own_process = owned_by_this_process(d, client);
  info.title = window_title(d, client);
  info.class_name = window_class(d, client);
  return info;
}

}  // namespace kivo::platform
