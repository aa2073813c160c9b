#include "main/file_drag_out.h"

#include <variant>

#include "commands/downloads.h"
#include "core/logger.h"
#include "main/file_drag_objects.h"
#include "platform/drag_source.h"
#include "platform/drop_files.h"

namespace kivo {

void start_file_drag(App& app, std::vector<std::string> paths, const std::string& icon) {
  // The page names the picture; only the preview file it saved is loaded.
  std::string picture;
  if (!icon.empty()) {
    if (icon == drag_preview_path(app))
      picture = icon;
    else
      log_line("drag_out", "icon ignored: not the drag preview file");
  }
  app.run_on_main([paths = std::move(paths), picture = std::move(picture)] {
    run_file_drag_out(paths, picture);
  });
}

void run_file_drag_out(const std::vector<std::string>& paths, const std::string& icon_path) {
  log_line("drag_out", "start invoked paths=" + std::to_string(paths.size()) +
                           " first=" + (paths.empty() ? std::string() : paths.front()));
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (platform::breaks_drop_list(paths[i]))
      log_line("drag_out", "skipped path index=" + std::to_string(i) +
                               ": empty or holding U+0000");
  }

  const auto backend = platform::drag_backend();
  // A failed initialisation does not stop the drag; only a success is undone.
  const bool initialised = platform::succeeded(backend->initialize());

  auto block = platform::make_hdrop(paths);
  if (const auto* error = std::get_if<platform::SystemError>(&block)) {
    log_line("drag_out", "make_hdrop failed: " + error->text());
  } else {
    auto* data = new FileDragDataObject(std::get<std::vector<std::uint8_t>>(std::move(block)));
    auto* source = new FileDragDropSource();
    backend->set_drag_icon(icon_path);
    std::uint32_t effect = platform::kDropEffectNone;
    const platform::HResult hr =
        backend->do_drag_drop(*data, *source, platform::kDropEffectCopy, effect);
    log_line("drag_out", "DoDragDrop hr=HRESULT(" + platform::hresult_hex(hr) +
                             ") effect=" + std::to_string(effect));
    // A drop target may still hold the data object; it frees the block then.
    source->release();
    data->release();
  }

  if (initialised) backend->uninitialize();
}

}  // namespace kivo
