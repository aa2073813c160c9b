#pragma once
// The tray's and the window hooks' rules, written against a small view of
// the shell's windows so they can be checked without a display.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

inline constexpr std::string_view kTrayId = "kivo-tray";
inline constexpr std::string_view kTrayTooltip = "KIVO \u2014 Plugin Manager";
inline constexpr std::string_view kHotkeysItemId = "hotkeys-toggle";
inline constexpr std::string_view kToggleItemId = "toggle";
inline constexpr std::string_view kQuitItemId = "quit";
inline constexpr std::string_view kHideManager = "Hide Manager";
inline constexpr std::string_view kShowManager = "Show Manager";
inline constexpr std::string_view kQuitLabel = "Quit";

std::string_view hotkeys_item_label(bool on);  // "Hotkeys: On" / "Hotkeys: Off"

// The windows as the rules see them. Queries answer nothing when they
// fail; operations ignore their errors.
class ShellWindows {
 public:
  virtual ~ShellWindows() = default;
  virtual std::vector<std::string> labels() const = 0;
  virtual bool exists(std::string_view label) const = 0;
  virtual std::optional<bool> is_visible(std::string_view label) const = 0;
  virtual std::optional<bool> is_minimized(std::string_view label) const = 0;
  virtual void show(std::string_view label) = 0;
  virtual void hide(std::string_view label) = 0;
  virtual void minimize(std::string_view label) = 0;
  virtual void unminimize(std::string_view label) = 0;
  virtual void focus(std::string_view label) = 0;
};

// A process-wide holder of one menu item: empty until setup stores the
// item; relabelling an empty slot does nothing.
class MenuItemSlot {
 public:
  using SetText = std::function<void(std::string_view)>;
  void store(SetText set_text);
  void clear();
  void relabel(std::string_view text);

 private:
  std::mutex mutex_;
  std::optional<SetText> set_text_;
};

extern MenuItemSlot tray_hotkeys_item;
extern MenuItemSlot tray_toggle_item;

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };

struct TrayIconEvent {
  enum class Kind { Click, DoubleClick, Enter, Move, Leave };
  Kind kind = Kind::Click;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
};

// What the tray menu reaches beyond the windows.
struct TrayActions {
  std::function<bool()> hotkeys_on;               // reads the master switch
  std::function<void(bool)> set_hotkeys_enabled;  // flips it (and tells the pages)
  std::function<void()> quit;                     // asks the shell to exit with status 0
};

// A close request: true when the close is prevented (the main window hides).
bool on_close_requested(std::string_view label, ShellWindows& windows);

void show_manager_windows(ShellWindows& windows);

// A second start of the program: shows and focuses the main window, but a
// minimised one stays minimised (focusing would restore it).
void show_main_for_second_start(ShellWindows& windows);
void on_tray_icon_event(const TrayIconEvent& event, ShellWindows& windows);
void on_tray_menu_event(std::string_view item_id, ShellWindows& windows, const TrayActions& actions);

}  // namespace kivo
