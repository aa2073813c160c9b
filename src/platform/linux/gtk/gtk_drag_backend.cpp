#include "platform/linux/gtk/gtk_drag_backend.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/logger.h"
#include "platform/drop_files.h"
#include "platform/drag_source.h"

namespace kivo::platform {
namespace {

std::uint32_t key_state_from(GdkModifierType mask) {
  std::uint32_t state = 0;
  if (mask & GDK_BUTTON1_MASK) state |= kMkLButton;
  if (mask & GDK_BUTTON3_MASK) state |= kMkRButton;
  if (mask & GDK_BUTTON2_MASK) state |= kMkMButton;
  if (mask & GDK_SHIFT_MASK) state |= kMkShift;
  if (mask & GDK_CONTROL_MASK) state |= kMkControl;
  return state;
}

std::uint32_t pointer_key_state(GdkDisplay* display) {
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  GdkModifierType mask = static_cast<GdkModifierType>(0);
  gdk_device_get_state(pointer, gdk_screen_get_root_window(gdk_display_get_default_screen(display)),
                       nullptr, &mask);
  return key_state_from(mask);
}

GdkDragAction gdk_actions_from(std::uint32_t effects) {
  int actions = 0;
  if (effects & kDropEffectCopy) actions |= GDK_ACTION_COPY;
  if (effects & kDropEffectMove) actions |= GDK_ACTION_MOVE;
  if (effects & kDropEffectLink) actions |= GDK_ACTION_LINK;
  return static_cast<GdkDragAction>(actions);
}

std::uint32_t effect_from(GdkDragAction action) {
  switch (action) {
    case GDK_ACTION_COPY: return kDropEffectCopy;
    case GDK_ACTION_MOVE: return kDropEffectMove;
    case GDK_ACTION_LINK: return kDropEffectLink;
    default: return kDropEffectNone;
  }
}

// One drag in flight: what the signal handlers need and what they found.
struct DragRun {
  DataObject* data;
  GMainLoop* loop;
  bool failed = false;
  GtkDragResult failure = GTK_DRAG_RESULT_SUCCESS;
  GdkDragAction action = static_cast<GdkDragAction>(0);
};

// The uri-list comes from the data object's file list, as a drop target on
// Windows would read it.
void on_drag_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint,
                      gpointer user_data) {
  auto* run = static_cast<DragRun*>(user_data);
  StgMedium medium;
  const FormatEtc format{kCfHdrop, nullptr, kDvAspectContent, -1, kTymedHGlobal};
  if (run->data->get_data(format, medium) != kSOk) return;
  const auto paths = read_drop_files(medium.global);
  if (!paths) return;
  std::vector<std::string> uris;
  for (const auto& path : *paths) {
    if (path.empty()) continue;
    GFile* file = g_file_new_for_path(path.c_str());
    char* uri = g_file_get_uri(file);
    uris.emplace_back(uri);
    g_free(uri);
    g_object_unref(file);
  }
  std::vector<gchar*> list;
  for (auto& u : uris) list.push_back(u.data());
  list.push_back(nullptr);
  gtk_selection_data_set_uris(selection, list.data());
}

gboolean on_drag_failed(GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer user_data) {
  auto* run = static_cast<DragRun*>(user_data);
  run->failed = true;
  run->failure = result;
  return TRUE;  // no snap-back animation: the drag is over
}

void on_drag_end(GtkWidget*, GdkDragContext* context, gpointer user_data) {
  auto* run = static_cast<DragRun*>(user_data);
  run->action = gdk_drag_context_get_selected_action(context);
  g_main_loop_quit(run->loop);
}

class GtkDragBackend : public DragBackend {
 public:
  HResult initialize() override {
    return gdk_display_get_default() ? kSOk : kEUnexpected;
  }
  void uninitialize() override {}

  HResult do_drag_drop(DataObject& data, DropSource& source, std::uint32_t allowed,
                       std::uint32_t& effect) override {
    effect = kDropEffectNone;
    GdkDisplay* display = gdk_display_get_default();
    // The drag's loop runs posted work, which may ask for another drag: one
    // pointer carries one drag, so that one fails.
    if (!display || dragging_) return kEUnexpected;

    // A drag needs the button held; when it is already up the drag ends
    // where it began, and GTK would otherwise keep dragging until a click.
    const std::uint32_t start_state = pointer_key_state(display);
    const HResult first = source.query_continue_drag(false, start_state);
    if (first != kSOk) return first;

    if (!widget_) {
      widget_ = gtk_invisible_new();
      g_object_ref_sink(widget_);
      gtk_widget_realize(widget_);
    }
    DragRun run{&data, g_main_loop_new(nullptr, FALSE)};
    const gulong ids[] = {
        g_signal_connect(widget_, "drag-data-get", G_CALLBACK(on_drag_data_get), &run),
        g_signal_connect(widget_, "drag-failed", G_CALLBACK(on_drag_failed), &run),
        g_signal_connect(widget_, "drag-end", G_CALLBACK(on_drag_end), &run),
    };
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(targets, 0);

    HResult hr = kEFail;
    dragging_ = true;
    data.add_ref();  // held while the drag can still ask for data
    const std::string icon = std::exchange(icon_, std::string());
    if (GdkDragContext* context = gtk_drag_begin_with_coordinates(
            widget_, targets, gdk_actions_from(allowed), 1, nullptr, -1, -1)) {
      if (!icon.empty()) show_icon(context, icon);
      g_main_loop_run(run.loop);
      const bool cancelled = run.failed && run.failure != GTK_DRAG_RESULT_NO_TARGET;
      // The drop source names the outcome, as it does in the OLE drag loop.
      hr = source.query_continue_drag(cancelled, pointer_key_state(display) & ~kMkLButton);
      if (!run.failed && hr == kDragDropSDrop) effect = effect_from(run.action) & allowed;
    }
    data.release();
    dragging_ = false;

    gtk_target_list_unref(targets);
    for (gulong id : ids) g_signal_handler_disconnect(widget_, id);
    g_main_loop_unref(run.loop);
    return hr;
  }

  void set_drag_icon(const std::string& png_path) override { icon_ = png_path; }

 private:
  // The picture sits below and right of the pointer, as a file manager's does;
  // one that cannot be read leaves GTK's default icon.
  static void show_icon(GdkDragContext* context, const std::string& path) {
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (!pixbuf) {
      log_line("drag_out", std::string("icon not loaded: ") + (error ? error->message : "unknown"));
      if (error) g_error_free(error);
      return;
    }
    gtk_drag_set_icon_pixbuf(context, pixbuf, -kIconOffset, -kIconOffset);
    g_object_unref(pixbuf);
  }
  static constexpr int kIconOffset = 12;

  GtkWidget* widget_ = nullptr;  // the drag's source; never shown
  bool dragging_ = false;
  std::string icon_;  // for the next drag only
};

}  // namespace

void install_gtk_drag_backend() { install_drag_backend(std::make_shared<GtkDragBackend>()); }

}  // namespace kivo::platform
