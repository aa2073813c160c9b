/*
 * Turns GTK's drag signals on a web view into "drag-drop" events for its page. The first motion of
 * an outside file drag asks for the file list, and on_data sends "enter" when it arrives; later
 * motions send "over", and a drop asks for the list again so that on_data can send "drop". One
 * DropState per view links these steps. Until on_motion has accepted a drag, the other handlers
 * leave it to the view.
 */
#include "main/shell/file_drop.h"

#include <string>
#include <vector>

#include "main/shell/gtk_shell.h"

namespace kivo::shell {
namespace {

struct DropState {
  GtkShell* shell;
  // A copy of the label rather than a window pointer: emit_to looks it up and does nothing if the
  // window is gone.
  std::string label;
  bool active = false;    // an outside file drag is over the view
  bool entered = false;   // "enter" was sent
  bool dropping = false;
  int x = 0, y = 0;
  // Id of the timer started by a leave; 0 means none is waiting.
  guint pending_leave = 0;
};

GdkAtom uri_list() { return gdk_atom_intern_static_string("text/uri-list"); }

// Only drags of files from other programs; the page's own drags stay DOM drags.
bool is_outside_file_drag(GdkDragContext* context) {
  // GTK knows a source widget only for drags that began in this program.
  if (gtk_drag_get_source_widget(context)) return false;
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list()) return true;
  return false;
}

void send(DropState& s, const char* type, const std::vector<std::string>& paths) {
  s.shell->emit_to(s.label, "drag-drop",
                   Json{{"type", type}, {"paths", paths}, {"position", {{"x", s.x}, {"y", s.y}}}});
}

void reset(DropState& s) {
  if (s.pending_leave) g_source_remove(s.pending_leave);
  s.pending_leave = 0;
  s.active = s.entered = s.dropping = false;
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  if (!s.active && !is_outside_file_drag(context)) return FALSE;
  // The pointer came back before the timer ran out, so the drag has not left.
  if (s.pending_leave) {
    g_source_remove(s.pending_leave);
    s.pending_leave = 0;
  }
  s.x = x;
  s.y = y;
  if (!s.active) {
    s.active = true;
    gtk_drag_get_data(widget, context, uri_list(), time);  // "enter" once the paths arrive
  } else if (s.entered) {
    send(s, "over", {});
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

// GTK sends a leave right before every drop: wait a moment to tell them apart.
void on_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  if (!s.active) return;
  // This signal has no return value to claim it with, so the emission is stopped by name to keep
  // it from the view's own handler.
  g_signal_stop_emission_by_name(widget, "drag-leave");
  if (s.pending_leave) g_source_remove(s.pending_leave);
  s.pending_leave = g_timeout_add(
      100,
      [](gpointer p) -> gboolean {
        auto& st = *static_cast<DropState*>(p);
        // Cleared first, as returning G_SOURCE_REMOVE already ends this timer and reset must not
        // remove it a second time.
        st.pending_leave = 0;
        if (st.active && !st.dropping) {
          // A page that was never sent "enter" gets no "leave" either.
          if (st.entered) {
            st.x = st.y = 0;
            send(st, "leave", {});
          }
          reset(st);
        }
        return G_SOURCE_REMOVE;
      },
      &s);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                 gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  if (!s.active) return FALSE;
  if (s.pending_leave) {
    g_source_remove(s.pending_leave);
    s.pending_leave = 0;
  }
  // Tells on_data that the list requested below belongs to the drop and not to the start of the
  // drag.
  s.dropping = true;
  s.x = x;
  s.y = y;
  gtk_drag_get_data(widget, context, uri_list(), time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
             guint, guint time, gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  if (!s.active) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> paths;
  // If no list can be read, the event still goes out with empty paths.
  if (gchar** uris = gtk_selection_data_get_uris(selection)) {
    for (gchar** u = uris; *u; ++u) {
      if (gchar* path = g_filename_from_uri(*u, nullptr, nullptr)) {
        paths.emplace_back(path);
        g_free(path);
      }
    }
    g_strfreev(uris);
  }
  if (s.dropping) {
    send(s, "drop", paths);
    // Reports success but does not ask the source to delete its files, as the drop is a copy.
    gtk_drag_finish(context, TRUE, FALSE, time);
    reset(s);
  } else if (!s.entered) {
    s.entered = true;
    send(s, "enter", paths);
  }
}

}  // namespace

void connect_file_drop(GtkShell& shell, ShellWindow& window) {
  auto* state = new DropState{&shell, window.label};
  // The view owns the state. A waiting timer is removed with it, since it would otherwise fire on
  // freed memory.
  g_object_set_data_full(G_OBJECT(window.view), "kivo-file-drop", state, [](gpointer p) {
    auto* s = static_cast<DropState*>(p);
    if (s->pending_leave) g_source_remove(s->pending_leave);
    delete s;
  });
  g_signal_connect(window.view, "drag-motion", G_CALLBACK(on_motion), state);
  g_signal_connect(window.view, "drag-leave", G_CALLBACK(on_leave), state);
  g_signal_connect(window.view, "drag-drop", G_CALLBACK(on_drop), state);
  g_signal_connect(window.view, "drag-data-received", G_CALLBACK(on_data), state);
}

}  // namespace kivo::shell
