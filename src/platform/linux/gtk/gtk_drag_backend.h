#pragma once
// The GTK drag-out backend: runs OLE-style drags as GTK drags offering
// text/uri-list. Install it once on the GUI thread after GTK is initialised.
namespace kivo::platform {

void install_gtk_drag_backend();

}  // namespace kivo::platform
