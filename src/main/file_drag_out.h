#pragma once
// Dragging files out of the window: the command hands the paths to the GUI
// thread and answers at once; the drag itself reports only to the log.
#include <string>
#include <vector>

#include "core/app.h"

namespace kivo {

// Posts the drag to the GUI thread; never waits for it. icon: the page's
// drag preview (save_drag_preview); any other file is not shown.
void start_file_drag(App& app, std::vector<std::string> paths, const std::string& icon = {});

// Runs one drag of the paths as a copy through the installed drag backend
// and returns when it ends, the picture at icon_path under the pointer when
// one is given. GUI thread only.
void run_file_drag_out(const std::vector<std::string>& paths, const std::string& icon_path = {});

}  // namespace kivo
