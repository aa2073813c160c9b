#pragma once
// Files dragged from outside onto a web view reach that window's page as the
// "drag-drop" event (enter, over, drop, leave) with paths and positions.
namespace kivo::shell {

class GtkShell;
struct ShellWindow;

void connect_file_drop(GtkShell& shell, ShellWindow& window);

}  // namespace kivo::shell
