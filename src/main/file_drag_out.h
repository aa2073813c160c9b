#pragma once
// Dragging files out of the window: the command hands the paths to the GUI
// thread and answers at once; the drag itself reports only to the log.
#include <string>
#include <vector>

#include "core/app.h"

namespace kivo {

// Posts the drag to the GUI thread; never waits for it.
void start_file_drag(App& app, std::vector<std::string> paths);

// Runs one drag of the paths as a copy through the installed drag backend
// and returns when it ends. GUI thread only.
void run_file_drag_out(const std::vector<std::string>& paths);

}  // namespace kivo
