/* A stand-in for the grading application's main window in end-to-end
 * tests: a plain X window with the application's title and class, so the
 * global hotkeys' foreground check takes it for the application. Prints its
 * window id once mapped and lives until killed. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "resolve-window: no X display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 640, 400, 0,
                                      BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, window, "DaVinci Resolve");
  XClassHint hint = {"resolve", "Resolve"};
  XSetClassHint(display, window, &hint);
  XSelectInput(display, window, StructureNotifyMask | KeyPressMask);
  XMapWindow(display, window);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) {
      printf("%lu\n", (unsigned long)window);
      fflush(stdout);
    }
  }
}
