// Real drags under X: the GTK backend drags the drop-file list out of the
// program onto a GTK drop target, with the pointer and keys driven through
// XTEST as a user would. Needs a display (the test run starts Xvfb).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <unistd.h>

#include "main/file_drag_out.h"
#include "platform/drag_source.h"
#include "platform/linux/gtk/gtk_drag_backend.h"

// X11's macros (None, Bool) clash with GoogleTest: after everything else.
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kivo {
namespace {

// The target covers 300 to 500 on both axes; the pointer positions in the tests are chosen around
// that square.
constexpr int kTargetX = 300, kTargetY = 300, kTargetSize = 200;

Display* xdisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// Runs the main loop for a fixed time without blocking in it. The clock counts microseconds, hence
// the factor of 1000, and the short sleep avoids a busy loop.
void pump(int ms) {
  const gint64 until = g_get_monotonic_time() + ms * 1000;
  while (g_get_monotonic_time() < until) {
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    g_usleep(2000);
  }
}

// Screen -1 means the one the pointer is on. The flush is needed because Xlib queues requests, and
// nothing else here would be sure to send them in time.
void move_pointer(int x, int y) {
  XTestFakeMotionEvent(xdisplay(), -1, x, y, CurrentTime);
  XFlush(xdisplay());
}
void left_button(bool down) {
  XTestFakeButtonEvent(xdisplay(), 1, down, CurrentTime);
  XFlush(xdisplay());
}
void escape_key() {
  const KeyCode key = XKeysymToKeycode(xdisplay(), XK_Escape);
  XTestFakeKeyEvent(xdisplay(), key, True, CurrentTime);
  XTestFakeKeyEvent(xdisplay(), key, False, CurrentTime);
  XFlush(xdisplay());
}

// Steps played one after another from the main loop while the drag's own
// loop runs.
struct Script {
  std::vector<std::function<void()>> steps;
  std::size_t next = 0;
  // Plays one step per timer tick and removes the timer on the tick after the last step. The index
  // moves on before the step's body runs, so a step that enters a nested loop cannot be played
  // twice.
  static gboolean tick(gpointer self) {
    auto* s = static_cast<Script*>(self);
    if (s->next >= s->steps.size()) return G_SOURCE_REMOVE;
    s->steps[s->next++]();
    return G_SOURCE_CONTINUE;
  }
  // The timer keeps a bare pointer to this object, so the script must stay alive until its steps
  // are done. The tests hold it in a local that outlives the drag.
  void start() { g_timeout_add(60, tick, this); }
};

class GtkDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves SetUp early, but TearDown still runs, which is why that checks target_ for
    // null.
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    platform::install_gtk_drag_backend();
    target_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(target_), FALSE);
    gtk_window_move(GTK_WINDOW(target_), kTargetX, kTargetY);
    gtk_window_set_default_size(GTK_WINDOW(target_), kTargetSize, kTargetSize);
    gtk_drag_dest_set(target_, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_uri_targets(target_);
    // The handler writes straight into received_; the window is destroyed in TearDown, before that
    // member goes away.
    g_signal_connect(target_, "drag-data-received", G_CALLBACK(on_received), &received_);
    gtk_widget_show_all(target_);
    // Gives the window time to appear before a test moves the pointer over it.
    pump(300);
    // Button state lives in the X server, so a press left over from an earlier failed test would
    // carry into this one.
    left_button(false);
  }
  void TearDown() override {
    if (target_) gtk_widget_destroy(target_);
    platform::install_drag_backend(nullptr);
  }

  static void on_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint,
                          guint, gpointer out) {
    auto* uris = static_cast<std::vector<std::string>*>(out);
    gchar** list = gtk_selection_data_get_uris(data);
    for (gchar** u = list; u && *u; ++u) uris->emplace_back(*u);
    g_strfreev(list);
  }

  // Records the failure, then tries both ways of ending a drag. It keeps its timer because drag()
  // removes it by id afterwards, and it can try again if the first attempt does not help.
  static gboolean give_up(gpointer) {
    ADD_FAILURE() << "the drag did not end";
    escape_key();
    left_button(false);
    return G_SOURCE_CONTINUE;
  }

  // Runs the drag routine and returns its last log line.
  std::string drag(const std::vector<std::string>& paths, const std::string& icon = {}) {
    // A drag that never ends would hang the test: give up after a while.
    const guint watchdog = g_timeout_add_seconds(10, give_up, nullptr);
    testing::internal::CaptureStderr();
    run_file_drag_out(paths, icon);
    g_source_remove(watchdog);
    pump(200);  // let the target finish its side
    log_ = testing::internal::GetCapturedStderr();
    const std::string& log = log_;
    const auto at = log.rfind("drag_out | ");
    // Skips the 11 characters of "drag_out | " and stops at the line's end. Without that marker
    // the whole log is returned, so the failed comparison shows it.
    return at == std::string::npos ? log : log.substr(at + 11, log.find('\n', at) - at - 11);
  }

  // Holds the button outside the target, then moves onto it in steps.
  static std::vector<std::function<void()>> press_and_move_onto_target() {
    std::vector<std::function<void()>> steps;
    // The points run from (150,150) to (400,400) in steps of 50. The first three lie outside the
    // target and the last three on it, so the drag sees the pointer enter and then move inside.
    for (int i = 1; i <= 6; ++i) {
      const int x = 100 + i * 50, y = 100 + i * 50;
      steps.push_back([x, y] { move_pointer(x, y); });
    }
    return steps;
  }

  GtkWidget* target_ = nullptr;
  std::vector<std::string> received_;
  std::string log_;  // everything the last drag logged
};

// The second drag is the third step, played while the pointer is still outside the target. Its
// failure is logged before the outer drag ends, so drag() still returns the outer result, and the
// inner one is looked up in log_.
TEST_F(GtkDrag, DropOnATargetDeliversTheUriList) {
  move_pointer(80, 80);
  left_button(true);
  Script script{press_and_move_onto_target()};
  // A second drag asked for while one runs fails without disturbing it.
  script.steps.insert(script.steps.begin() + 2, [] { run_file_drag_out({"/tmp/other"}); });
  script.steps.push_back([] { left_button(false); });
  script.start();
  EXPECT_EQ(drag({"/tmp/a b.drx", "/tmp/\xC3\xBC.drx"}), "DoDragDrop hr=HRESULT(0x00040100) effect=1");
  // Paths arrive as file URIs with bytes escaped: the space becomes %20 and the two UTF-8 bytes of
  // ü become %C3%BC.
  EXPECT_EQ(received_, (std::vector<std::string>{"file:///tmp/a%20b.drx", "file:///tmp/%C3%BC.drx"}));
  EXPECT_NE(log_.find("first=/tmp/other\n"), std::string::npos) << log_;
  EXPECT_NE(log_.find("DoDragDrop hr=HRESULT(0x8000FFFF) effect=0"), std::string::npos) << log_;
}

TEST_F(GtkDrag, EscapeCancels) {
  move_pointer(80, 80);
  left_button(true);
  Script script{press_and_move_onto_target()};
  script.steps.push_back(escape_key);
  script.start();
  EXPECT_EQ(drag({"/tmp/a.drx"}), "DoDragDrop hr=HRESULT(0x00040101) effect=0");
  // The button is still down after the cancel. Letting go over the target must not count as a
  // drop, and the pump leaves time for a late delivery to show up.
  left_button(false);
  pump(100);
  EXPECT_TRUE(received_.empty());
}

TEST_F(GtkDrag, ReleasingOutsideAnyTargetDropsWithNoEffect) {
  move_pointer(80, 80);
  left_button(true);
  // Both points lie outside the target square. The result code is that of a completed drop; only
  // effect=0 tells that nobody took the files.
  Script script{{[] { move_pointer(120, 120); }, [] { move_pointer(150, 100); },
                 [] { left_button(false); }}};
  script.start();
  EXPECT_EQ(drag({"/tmp/a.drx"}), "DoDragDrop hr=HRESULT(0x00040100) effect=0");
  EXPECT_TRUE(received_.empty());
}

// No script runs here, so the drag routine has to notice by itself that the button is up. The
// pointer rests on the target, yet nothing may be delivered.
TEST_F(GtkDrag, ButtonAlreadyUpEndsAtOnce) {
  move_pointer(kTargetX + 50, kTargetY + 50);
  pump(50);
  EXPECT_EQ(drag({"/tmp/a.drx"}), "DoDragDrop hr=HRESULT(0x00040100) effect=0");
  EXPECT_TRUE(received_.empty());
}

// The size of the drag icon window on screen, or 0x0 without one.
std::pair<int, int> drag_icon_size() {
  GList* windows = gtk_window_list_toplevels();
  std::pair<int, int> size{0, 0};
  for (GList* w = windows; w; w = w->next) {
    GtkWindow* window = GTK_WINDOW(w->data);
    // Finds the icon by its drag-and-drop type hint, and counts it only while visible.
    if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_DND && gtk_widget_get_visible(GTK_WIDGET(window)))
      gtk_window_get_size(window, &size.first, &size.second);
  }
  // Frees the list alone; the windows in it still belong to GTK.
  g_list_free(windows);
  return size;
}

TEST_F(GtkDrag, ThePreviewPictureFollowsThePointerForOneDragOnly) {
  // The process id keeps parallel runs from sharing one file.
  const std::string png = "/tmp/kivo-gtk-drag-icon-" + std::to_string(getpid()) + ".png";
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 64, 40);
  gdk_pixbuf_fill(picture, 0x336699ff);
  ASSERT_TRUE(gdk_pixbuf_save(picture, png.c_str(), "png", nullptr, nullptr));
  g_object_unref(picture);

  // The order matters: the good picture comes first, so the later rounds show that it does not
  // linger into the next drag.
  for (const std::string& icon : {png, std::string("/tmp/kivo-no-such-icon.png"), std::string()}) {
    received_.clear();
    // A value no window can have, so a measuring step that never ran differs from 0x0, which means
    // no icon was found.
    std::pair<int, int> seen{-1, -1};
    move_pointer(80, 80);
    left_button(true);
    Script script{press_and_move_onto_target()};
    // Measures while the button is still down, since the icon has to be seen during the drag.
    script.steps.push_back([&seen] { seen = drag_icon_size(); });
    script.steps.push_back([] { left_button(false); });
    script.start();
    EXPECT_EQ(drag({"/tmp/a.drx"}, icon), "DoDragDrop hr=HRESULT(0x00040100) effect=1") << icon;
    EXPECT_EQ(received_, std::vector<std::string>{"file:///tmp/a.drx"}) << icon;
    if (icon == png) EXPECT_EQ(seen, (std::pair<int, int>{64, 40}));
    else EXPECT_NE(seen, (std::pair<int, int>{64, 40})) << icon;
    // An empty icon path is a normal request and logs no complaint; a path that cannot be loaded
    // does, yet the drop still succeeds.
    if (icon == png || icon.empty()) EXPECT_EQ(log_.find("icon not loaded"), std::string::npos) << log_;
    else EXPECT_NE(log_.find("icon not loaded"), std::string::npos) << log_;
  }
  std::remove(png.c_str());
}

}  // namespace
}  // namespace kivo
