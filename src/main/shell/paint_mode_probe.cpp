/*
 * Gathers what the paint mode rule needs from the environment and from EGL, then sets the CPU
 * painting variable if the rule asks for it. The EGL probe needs no display, so it can run before
 * GTK starts.
 */
#include "main/shell/paint_mode_probe.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>

#include "main/paint_mode.h"

namespace kivo::shell {
namespace {

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

// The GL devices EGL can open, without opening a display or a context:
// Mesa lists each DRM device and marks its software renderer with
// EGL_MESA_device_software.
std::optional<std::vector<bool>> gl_devices_software() {
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // Nothing means the devices could not be listed; an empty list means EGL answered and found
  // none.
  if (!client || !std::strstr(client, "EGL_EXT_device_enumeration")) return std::nullopt;
  auto query_devices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  auto query_string = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
  if (!query_devices || !query_string) return std::nullopt;
  // At most 16 devices are looked at.
  EGLDeviceEXT devices[16];
  EGLint count = 0;
  if (!query_devices(16, devices, &count)) return std::nullopt;
  std::vector<bool> software;
  for (EGLint i = 0; i < count; ++i) {
    const char* ext = query_string(devices[i], EGL_EXTENSIONS);
    software.push_back(ext && std::strstr(ext, "EGL_MESA_device_software"));
  }
  return software;
}

}  // namespace

bool choose_paint_mode() {
  PaintModeInputs in;
  in.user_choice = env(kCpuPaintingVariable);
  in.forced_software = env("LIBGL_ALWAYS_SOFTWARE");
  // A choice already in the environment, even an empty one, skips the EGL probe.
  if (!in.user_choice) in.devices_software = gl_devices_software();
  if (!should_paint_on_cpu(in)) return false;
  // The final 0 keeps setenv from replacing an existing value.
  return setenv(kCpuPaintingVariable, "1", 0) == 0;
}

}  // namespace kivo::shell
