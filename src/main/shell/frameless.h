#pragma once
// What a window without the system's frame needs from the shell: resizing
// from its edges and corners (the page's area reaches the border, so the
// shell watches presses there), and a full repaint after a move or a raise
// where no compositor keeps the window's contents.
#include "main/shell/gtk_shell.h"

namespace kivo::shell {

void connect_frameless(ShellWindow& w);

// Places a new window centred on `parent`, on parent's monitor work area.
void place_on_parent(GtkWindow* window, GtkWindow* parent, int width, int height);

}  // namespace kivo::shell
