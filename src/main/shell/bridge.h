#pragma once
// The page's end of the bridge in each window: the `kivo` script message
// handler and the top-frame script that wraps it (docs/ipc.md).
#include <webkit2/webkit2.h>

namespace kivo::shell {

class GtkShell;
struct ShellWindow;

void connect_bridge(GtkShell& shell, WebKitUserContentManager* ucm, ShellWindow* window);

// Before the window's record goes away: no later message may reach it.
void disconnect_bridge(ShellWindow& window);

}  // namespace kivo::shell
