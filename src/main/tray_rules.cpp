/*
 * Turns tray clicks, menu choices and close requests into window operations and keeps the menu
 * texts in step. The handlers work through the ShellWindows they are given, while the two menu
 * items are reached through process-wide slots, each with its own mutex. The tray icon and the
 * toggle item share show_manager_windows. Closing a window other than a popout hides it and sets
 * the toggle text to offer showing it again.
 */
#include "main/tray_rules.h"

#include "main/window_labels.h"

namespace kivo {

MenuItemSlot tray_hotkeys_item;
MenuItemSlot tray_toggle_item;

std::string_view hotkeys_item_label(bool on) { return on ? "Hotkeys: On" : "Hotkeys: Off"; }

void MenuItemSlot::store(SetText set_text) {
  std::lock_guard lock(mutex_);
  set_text_ = std::move(set_text);
}

void MenuItemSlot::clear() {
  std::lock_guard lock(mutex_);
  set_text_.reset();
}

// The callback runs with the mutex held, so clear() cannot return while a relabel is still using
// it. The callback must not call into the same slot, which would deadlock.
void MenuItemSlot::relabel(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (set_text_) (*set_text_)(text);
}

namespace {

std::vector<std::string> manager_windows(const ShellWindows& windows) {
  std::vector<std::string> out;
  for (auto& label : windows.labels())
    if (is_manager_window(label)) out.push_back(label);
  return out;
}

}  // namespace

bool on_close_requested(std::string_view label, ShellWindows& windows) {
  if (is_popout_label(label)) return false;
  windows.hide(label);
  tray_toggle_item.relabel(kShowManager);
  return true;
}

void show_manager_windows(ShellWindows& windows) {
  for (const auto& label : manager_windows(windows)) {
    if (windows.is_minimized(label).value_or(false)) {
      windows.unminimize(label);
      continue;
    }
    // A failed visibility query leaves the window alone.
    if (auto visible = windows.is_visible(label); visible && !*visible) windows.show(label);
  }
  if (windows.exists(kMainLabel)) windows.focus(kMainLabel);
  tray_toggle_item.relabel(kHideManager);
}

void show_main_for_second_start(ShellWindows& windows) {
  if (!windows.exists(kMainLabel)) return;
  windows.show(kMainLabel);
  if (!windows.is_minimized(kMainLabel).value_or(false)) windows.focus(kMainLabel);
}

void on_tray_icon_event(const TrayIconEvent& event, ShellWindows& windows) {
  // Acting on the release alone makes one press and release count once.
  if (event.kind == TrayIconEvent::Kind::Click && event.button == MouseButton::Left &&
      event.state == ButtonState::Up)
    show_manager_windows(windows);
}

void on_tray_menu_event(std::string_view item_id, ShellWindows& windows,
                        const TrayActions& actions) {
  if (item_id == kHotkeysItemId) {
    actions.set_hotkeys_enabled(!actions.hotkeys_on());
    // Reads the switch again after setting it, so the text shows the state reached, not the one
    // asked for.
    tray_hotkeys_item.relabel(hotkeys_item_label(actions.hotkeys_on()));
  } else if (item_id == kToggleItemId) {
    if (!windows.exists(kMainLabel)) return;
    // The action follows the window's state, not the item's label.
    if (!windows.is_visible(kMainLabel).value_or(true) ||
        windows.is_minimized(kMainLabel).value_or(false)) {
      show_manager_windows(windows);
      return;
    }
    // Reached too when both queries fail, since no answer counts as visible and not minimised.
    for (const auto& label : manager_windows(windows)) windows.minimize(label);
    tray_toggle_item.relabel(kShowManager);
  } else if (item_id == kQuitItemId) {
    actions.quit();
  }
}

}  // namespace kivo
