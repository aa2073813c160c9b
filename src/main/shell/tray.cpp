/*
 * Builds the tray icon and its menu once and leaves them in place for the rest of the run. The
 * icon is drawn with cairo and saved as a PNG in the instance folder, because the indicator takes
 * an icon by name or path, not as pixels. A click travels from GTK's "activate" signal through the
 * id stored on the item to on_tray_menu_event, together with the shared actions. The label setters
 * put in the tray slots let code elsewhere rename two of the items later.
 */
#include "main/shell/tray.h"

#include <cairo.h>
#include <libayatana-appindicator/app-indicator.h>

#include <cmath>

#include "main/shell/gtk_shell.h"
#include "main/single_instance.h"
#include "node/hotkey_master_switch.h"
#include "node/hotkey_switch.h"

namespace kivo::shell {
namespace {

constexpr int kIconSize = 32;

// The product's mark: a K of round strokes in off-white on transparency.
std::optional<std::string> write_tray_icon(const std::filesystem::path& dir) {
  // When creation fails cairo hands back an inert error surface, not null, so the drawing calls
  // need no checks and the failure shows up in the PNG write.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconSize, kIconSize);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  cairo_set_source_rgba(cr, 242 / 255.0, 240 / 255.0, 234 / 255.0, 1.0);
  cairo_set_line_width(cr, 4.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 9, 5);
  cairo_line_to(cr, 9, 27);
  cairo_stroke(cr);
  cairo_move_to(cr, 24, 5);
  // One path with a bend, so the round join applies at (12.5, 16). Half the line width is 2.25, so
  // the bend reaches left to 10.25 and overlaps the stem, whose right edge is at 11.25.
  cairo_line_to(cr, 12.5, 16);
  cairo_line_to(cr, 24, 27);
  cairo_stroke(cr);
  cairo_destroy(cr);
  const auto path = dir / "kivo-tray.png";
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) return std::nullopt;
  return path.string();
}

struct MenuContext {
  GtkShell* shell;
  TrayActions actions;
};

void on_item_activate(GtkMenuItem* item, gpointer data) {
  auto* ctx = static_cast<MenuContext*>(data);
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "kivo-item-id"));
  on_tray_menu_event(id ? id : "", *ctx->shell, ctx->actions);
}

GtkWidget* add_item(GtkWidget* menu, std::string_view id, std::string_view label, MenuContext* ctx) {
  GtkWidget* item = gtk_menu_item_new_with_label(std::string(label).c_str());
  // The item owns this copy of the id and g_free runs with the item, so the caller's string may be
  // a temporary.
  g_object_set_data_full(G_OBJECT(item), "kivo-item-id", g_strdup(std::string(id).c_str()), g_free);
  g_signal_connect(item, "activate", G_CALLBACK(on_item_activate), ctx);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  gtk_widget_show(item);
  return item;
}

// The setter keeps a bare widget pointer, so it must not be called after the item is destroyed.
MenuItemSlot::SetText setter_of(GtkWidget* item) {
  return [item](std::string_view text) {
    gtk_menu_item_set_label(GTK_MENU_ITEM(item), std::string(text).c_str());
  };
}

}  // namespace

std::optional<std::string> build_tray(GtkShell& shell) {
  // The signal handlers hold this bare address and the lambdas hold a reference to the shell, so
  // both must outlive the menu.
  auto* ctx = new MenuContext{&shell,
                              {[] { return hotkey_master_switch.load(); },
                               [&shell](bool on) { set_hotkey_enabled(shell, on); },
                               [&shell] { shell.quit(0); }}};
  GtkWidget* menu = gtk_menu_new();
  GtkWidget* hotkeys =
      add_item(menu, kHotkeysItemId, hotkeys_item_label(hotkey_master_switch.load()), ctx);
  GtkWidget* toggle = add_item(menu, kToggleItemId, kHideManager, ctx);
  GtkWidget* quit = add_item(menu, kQuitItemId, kQuitLabel, ctx);
  // This only displays Ctrl+Q beside the label; it binds no key.
  if (GtkWidget* accel = gtk_bin_get_child(GTK_BIN(quit)); accel && GTK_IS_ACCEL_LABEL(accel))
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(accel), GDK_KEY_q, GDK_CONTROL_MASK);
  tray_hotkeys_item.store(setter_of(hotkeys));
  tray_toggle_item.store(setter_of(toggle));

  std::string error;
  auto dir = instance_dir(error);
  // Without a folder or a written file the tray still appears, with a stock themed icon.
  auto icon = dir ? write_tray_icon(*dir) : std::nullopt;
  AppIndicator* indicator = app_indicator_new(std::string(kTrayId).c_str(),
                                              icon ? icon->c_str() : "application-x-executable",
                                              APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (!indicator) return "failed to create the tray icon";
  if (dir) app_indicator_set_icon_theme_path(indicator, dir->c_str());
  app_indicator_set_title(indicator, std::string(kTrayTooltip).c_str());
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  // A new indicator is passive, which means hidden, so it is activated last, with title and menu
  // already set.
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  // The indicator lives as long as the program.
  return std::nullopt;
}

}  // namespace kivo::shell
