#pragma once
// Applies the paint mode rule (main/paint_mode.h) to this process's
// environment, which the web processes inherit. Call it before GTK starts
// and before the web context is created.
namespace kivo::shell {

// True when it set WebKit's CPU painting switch.
bool choose_paint_mode();

}  // namespace kivo::shell
