#pragma once
// How the page's web processes paint. WebKit paints through the GPU (Skia on
// GL) unless told otherwise; where the only GL is a software renderer
// (llvmpipe, softpipe: a machine without a graphics driver, a virtual
// display), that path emulates a GPU on the CPU and costs more memory and
// time than WebKit's own CPU painting, so the shell chooses the latter there.
#include <optional>
#include <string>
#include <vector>

namespace kivo {

// WebKit's switch; any value other than "0" makes it paint on the CPU.
inline constexpr const char* kCpuPaintingVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// What the shell knows at start, before the web context exists.
struct PaintModeInputs {
  std::optional<std::string> user_choice;       // WEBKIT_SKIA_ENABLE_CPU_RENDERING as the user set it
  std::optional<std::string> forced_software;   // Mesa's LIBGL_ALWAYS_SOFTWARE
  // One entry per GL device EGL lists, true for a software one; nothing when
  // the devices cannot be listed.
  std::optional<std::vector<bool>> devices_software;
};

// True when the shell should ask WebKit for CPU painting: the user has not
// chosen, and no hardware GL is there to use (GL is forced to software, or
// every device listed is a software renderer). Unknown devices leave
// WebKit's default.
bool should_paint_on_cpu(const PaintModeInputs& in);

}  // namespace kivo
