#pragma once
// The installation marker kivo-installation.json: eight text members that the
// page decides, written beside the installed files in a fixed layout.
#include <optional>
#include <string>

#include "core/reply.h"
#include "core/json.h"

namespace kivo {

struct MarkerFileData {
  std::string plugin_id;
  std::string plugin_name;
  std::string plugin_type;
  std::string version;
  std::string installed_at;
  std::string manager_version;
  std::string install_strategy;
  std::string note;

  // An object with the eight keys (others ignored) or a list of eight texts.
  static std::optional<MarkerFileData> from_json(const Json& v, std::string& reason);
  // Two-space indented, members in declaration order, no final newline.
  std::string to_text() const;
};

// Where the marker of `folder` lies.
std::string marker_file_path(const std::string& folder);

// Replies the marker's path.
Outcome<std::string> write_marker_file(const std::string& folder, const MarkerFileData& data);

// The marker in `folder` as its JSON object, or null when there is none. A
// language-file plugin's marker lies in a folder plugins share: whoever
// removes it first reads whose it is.
Outcome<Json> read_marker_file(const std::string& folder);

}  // namespace kivo
