#pragma once
// The page's end of the bridge in each window: the `kivo` script message
// handler and the top-frame script that wraps it (docs/ipc.md).
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "core/reply.h"
#include "main/bridge_request.h"

namespace kivo::shell {

class GtkShell;
struct ShellWindow;

void connect_bridge(GtkShell& shell, WebKitUserContentManager* ucm, ShellWindow* window);

// Runs a request the sender checks let through, for the window `label`;
// `answer` is called once, on the main thread.
void run_bridge_request(GtkShell& shell, const std::string& label, BridgeRequest& request,
                        std::function<void(const Reply&)> answer);

// Before the window's record goes away: no later message may reach it.
void disconnect_bridge(ShellWindow& window);

}  // namespace kivo::shell
