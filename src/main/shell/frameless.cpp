#include "main/shell/frameless.h"

#include "main/shell/monitors.h"
#include "main/window_frame.h"

namespace kivo::shell {
namespace {

bool resizable_now(GtkWindow* window) {
  if (gtk_window_get_decorated(window) || !gtk_window_get_resizable(window)) return false;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (!gdk) return false;
  return (gdk_window_get_state(gdk) & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) == 0;
}

ResizeEdge edge_under(GtkWindow* window, double x, double y) {
  if (!resizable_now(window)) return ResizeEdge::None;
  GtkAllocation a{};
  gtk_widget_get_allocation(GTK_WIDGET(window), &a);
  return resize_edge_at(x, y, a.width, a.height);
}

GdkWindowEdge gdk_edge(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::North: return GDK_WINDOW_EDGE_NORTH;
    case ResizeEdge::South: return GDK_WINDOW_EDGE_SOUTH;
    case ResizeEdge::East: return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::West: return GDK_WINDOW_EDGE_WEST;
    case ResizeEdge::NorthWest: return GDK_WINDOW_EDGE_NORTH_WEST;
    case ResizeEdge::NorthEast: return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeEdge::SouthWest: return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeEdge::SouthEast:
    case ResizeEdge::None: break;
  }
  return GDK_WINDOW_EDGE_SOUTH_EAST;
}

const char* cursor_name(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::North: return "n-resize";
    case ResizeEdge::South: return "s-resize";
    case ResizeEdge::East: return "e-resize";
    case ResizeEdge::West: return "w-resize";
    case ResizeEdge::NorthWest: return "nw-resize";
    case ResizeEdge::NorthEast: return "ne-resize";
    case ResizeEdge::SouthWest: return "sw-resize";
    case ResizeEdge::SouthEast: return "se-resize";
    case ResizeEdge::None: break;
  }
  return nullptr;
}

// The view's coordinates are the window's: the view fills it.
gboolean on_press(GtkWidget*, GdkEventButton* e, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  if (e->type != GDK_BUTTON_PRESS || e->button != 1) return FALSE;
  ResizeEdge edge = edge_under(w->window, e->x, e->y);
  if (edge == ResizeEdge::None) return FALSE;
  gtk_window_begin_resize_drag(w->window, gdk_edge(edge), int(e->button), int(e->x_root),
                               int(e->y_root), e->time);
  return TRUE;  // the page does not see a press that resizes
}

// Near the border the shell shows the resize cursor and keeps the motion
// from the page (which would set its own cursor); elsewhere the page's
// cursor comes back with the next motion it sees.
gboolean on_motion(GtkWidget* view, GdkEventMotion* e, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  ResizeEdge edge = edge_under(w->window, e->x, e->y);
  auto* shown = static_cast<const char*>(g_object_get_data(G_OBJECT(view), "kivo-resize-cursor"));
  const char* wanted = cursor_name(edge);
  if (wanted == shown) return wanted ? TRUE : FALSE;
  g_object_set_data(G_OBJECT(view), "kivo-resize-cursor", const_cast<char*>(wanted));
  GdkWindow* gdk = gtk_widget_get_window(view);
  if (!gdk) return FALSE;
  if (!wanted) {
    gdk_window_set_cursor(gdk, nullptr);
    return FALSE;
  }
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(gdk), wanted);
  gdk_window_set_cursor(gdk, cursor);
  if (cursor) g_object_unref(cursor);
  return TRUE;
}

// Without a compositor the X server keeps no copy of a window's contents:
// what a move or a raise uncovers must be drawn again, and WebKit only
// redraws what it was told changed (a band at the top stayed white).
gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  if (!gdk_screen_is_composited(gtk_widget_get_screen(GTK_WIDGET(w->window)))) {
    gtk_widget_queue_draw(GTK_WIDGET(w->view));
  }
  return FALSE;
}

gboolean on_state(GtkWidget*, GdkEventWindowState* e, gpointer data) {
  if (e->changed_mask & (GDK_WINDOW_STATE_FOCUSED | GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN)) {
    on_configure(nullptr, nullptr, data);
  }
  return FALSE;
}

}  // namespace

void connect_frameless(ShellWindow& w) {
  gtk_widget_add_events(GTK_WIDGET(w.view), GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK);
  g_signal_connect(w.view, "button-press-event", G_CALLBACK(on_press), &w);
  g_signal_connect(w.view, "motion-notify-event", G_CALLBACK(on_motion), &w);
  g_signal_connect(w.window, "configure-event", G_CALLBACK(on_configure), &w);
  g_signal_connect(w.window, "window-state-event", G_CALLBACK(on_state), &w);
}

void place_on_parent(GtkWindow* window, GtkWindow* parent, int width, int height) {
  if (!parent || !gtk_widget_get_visible(GTK_WIDGET(parent))) return;
  Box main{};
  gtk_window_get_position(parent, &main.x, &main.y);
  gtk_window_get_size(parent, &main.width, &main.height);
  Box at = centred_on(main, width, height, work_area_of(parent).value_or(main));
  gtk_window_move(window, at.x, at.y);
}

}  // namespace kivo::shell
