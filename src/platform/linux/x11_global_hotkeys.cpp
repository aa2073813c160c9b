// Global hotkeys on X11: passive key grabs on the root window of the
// thread's own connection. A grab another client holds raises BadAccess.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <map>

#include "platform/global_hotkeys.h"
#include "platform/linux/x11_thread_display.h"

namespace kivo::platform {
namespace {

// The virtual-key codes hotkeys may use, as X keysyms.
KeySym keysym_for_virtual_key(unsigned vk) {
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  if (vk >= 0x70 && vk <= 0x7B) return XK_F1 + (vk - 0x70);
  switch (vk) {
    case 0x08: return XK_BackSpace;
    case 0x09: return XK_Tab;
    case 0x0D: return XK_Return;
    case 0x1B: return XK_Escape;
    case 0x20: return XK_space;
    case 0x21: return XK_Prior;
    case 0x22: return XK_Next;
    case 0x23: return XK_End;
    case 0x24: return XK_Home;
    case 0x25: return XK_Left;
    case 0x26: return XK_Up;
    case 0x27: return XK_Right;
    case 0x28: return XK_Down;
    case 0x2D: return XK_Insert;
    case 0x2E: return XK_Delete;
    default: return NoSymbol;
  }
}

// The modifier bit that holds a key, looked up in the server's modifier map.
unsigned mask_of(Display* d, KeySym sym, unsigned fallback) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  XModifierKeymap* map = XGetModifierMapping(d);
  unsigned mask = 0;
  if (map && code) {
    for (int mod = 0; mod < 8 && !mask; ++mod) {
      for (int k = 0; k < map->max_keypermod; ++k) {
        if (map->modifiermap[mod * map->max_keypermod + k] == code) {
          mask = 1u << mod;
          break;
        }
      }
    }
  }
  if (map) XFreeModifiermap(map);
  return mask ? mask : fallback;
}

struct Grab {
  KeyCode keycode;
  unsigned mods;  // X modifier state, without CapsLock and NumLock
};

// The calling thread's registrations, on its own connection.
struct ThreadHotkeys {
  std::map<int, Grab> grabs;
  unsigned numlock = 0;
  unsigned alt = Mod1Mask;
  unsigned super = Mod4Mask;
  bool masks_known = false;

  void learn_masks(Display* d) {
    if (masks_known) return;
    masks_known = true;
    numlock = mask_of(d, XK_Num_Lock, 0);
    alt = mask_of(d, XK_Alt_L, Mod1Mask);
    super = mask_of(d, XK_Super_L, Mod4Mask);
  }

  unsigned x_mods(unsigned modifiers) const {
    unsigned m = 0;
    if (modifiers & kModAlt) m |= alt;
    if (modifiers & kModControl) m |= ControlMask;
    if (modifiers & kModShift) m |= ShiftMask;
    if (modifiers & kModWin) m |= super;
    return m;
  }

  // The four lock variants of one combination, so CapsLock and NumLock do
  // not stop a hotkey.
  std::array<unsigned, 4> lock_variants() const {
    return {0u, static_cast<unsigned>(LockMask), numlock, LockMask | numlock};
  }
};

ThreadHotkeys& thread_hotkeys() {
  thread_local ThreadHotkeys hotkeys;
  return hotkeys;
}

void ungrab(Display* d, const ThreadHotkeys& h, const Grab& g) {
  const Window root = DefaultRootWindow(d);
  for (unsigned lock : h.lock_variants()) XUngrabKey(d, g.keycode, g.mods | lock, root);
}

}  // namespace

void prepare_global_hotkeys() { x11::install_error_trap(); }

bool register_hotkey(int id, unsigned modifiers, unsigned virtual_key) {
  Display* d = x11::thread_display();
  if (!d) return false;
  ThreadHotkeys& h = thread_hotkeys();
  h.learn_masks(d);
  const KeySym sym = keysym_for_virtual_key(virtual_key);
  const KeyCode keycode = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (!keycode || h.grabs.count(id)) return false;
  const Grab grab{keycode, h.x_mods(modifiers)};
  for (const auto& [other_id, g] : h.grabs) {
    if (g.keycode == grab.keycode && g.mods == grab.mods) return false;  // held by this thread
  }
  const Window root = DefaultRootWindow(d);
  const int error = x11::first_x_error(d, [&] {
    for (unsigned lock : h.lock_variants()) {
      XGrabKey(d, grab.keycode, grab.mods | lock, root, False, GrabModeAsync, GrabModeAsync);
    }
  });
  if (error) {
    // Drop whichever variants did get grabbed; XUngrabKey only touches ours.
    x11::first_x_error(d, [&] { ungrab(d, h, grab); });
    return false;
  }
  h.grabs.emplace(id, grab);
  return true;
}

void unregister_hotkey(int id) {
  Display* d = x11::thread_display();
  if (!d) return;
  ThreadHotkeys& h = thread_hotkeys();
  const auto it = h.grabs.find(id);
  if (it == h.grabs.end()) return;
  x11::first_x_error(d, [&] { ungrab(d, h, it->second); });
  h.grabs.erase(it);
}

void release_thread_hotkeys() {
  ThreadHotkeys& h = thread_hotkeys();
  // Closing the connection releases its grabs on the server.
  h = ThreadHotkeys{};
  x11::close_thread_display();
}

void drain_hotkey_messages(const std::function<void(int id)>& on_hotkey) {
  Display* d = x11::thread_display();
  if (!d) return;
  ThreadHotkeys& h = thread_hotkeys();
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
      continue;
    }
    if (event.type != KeyPress) continue;
    const unsigned mods = event.xkey.state & ~(LockMask | h.numlock) &
                          (ShiftMask | ControlMask | h.alt | h.super);
    for (const auto& [id, g] : h.grabs) {
      if (g.keycode == event.xkey.keycode && g.mods == mods) {
        on_hotkey(id);
        break;
      }
    }
  }
}

}  // namespace kivo::platform
