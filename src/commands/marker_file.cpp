/*
 * Turns marker data from the page into a checked MarkerFileData, and writes and reads the marker
 * file in a plugin's folder. One table, kMembers, ties each JSON key to its struct member and
 * drives both parsing and writing. write_marker_file creates the folder, serializes the data and
 * writes it, while read_marker_file returns the stored object as it is, without passing it through
 * from_json.
 */
#include "commands/marker_file.h"

#include <array>
#include <filesystem>
#include <utility>

#include "commands/file_ops.h"
#include "core/path_text.h"
#include "core/json_values.h"

namespace kivo {
namespace {

using Member = std::string MarkerFileData::*;
// The row order is the order of the list form, the order in which to_text sets the members, and
// the order in which missing fields are looked for. A new member needs a row here, a new array
// size, and the count in the length message and in `seen`.
constexpr std::array<std::pair<const char*, Member>, 8> kMembers{{
    {"plugin_id", &MarkerFileData::plugin_id},
    {"plugin_name", &MarkerFileData::plugin_name},
    {"plugin_type", &MarkerFileData::plugin_type},
    {"version", &MarkerFileData::version},
    {"installed_at", &MarkerFileData::installed_at},
    {"manager_version", &MarkerFileData::manager_version},
    {"install_strategy", &MarkerFileData::install_strategy},
    {"note", &MarkerFileData::note},
}};

}  // namespace

std::optional<MarkerFileData> MarkerFileData::from_json(const Json& v, std::string& reason) {
  MarkerFileData data;
  if (v.is_array()) {
    // The list form has no keys, so a value is known only by its position and a shorter or longer
    // list cannot be matched to members.
    if (v.size() != kMembers.size()) {
      reason = "invalid length " + std::to_string(v.size()) +
               ", expected struct MarkerFileData with 8 elements";
      return std::nullopt;
    }
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
      auto text = args::as_text(v[i], reason);
      if (!text) return std::nullopt;
      data.*kMembers[i].second = std::move(*text);
    }
    return data;
  }
  if (!v.is_object()) {
    reason = args::invalid_type(v, "struct MarkerFileData");
    return std::nullopt;
  }
  // Present members are type-checked in arrival order, then the first
  // missing one in table order is named.
  std::array<bool, 8> seen{};
  for (auto it = v.begin(); it != v.end(); ++it) {
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
      // A key that matches no row falls through the inner loop and is ignored, whatever its type.
      if (it.key() != kMembers[i].first) continue;
      auto text = args::as_text(it.value(), reason);
      if (!text) return std::nullopt;
      data.*kMembers[i].second = std::move(*text);
      seen[i] = true;
    }
  }
  for (std::size_t i = 0; i < kMembers.size(); ++i) {
    // Presence is tracked apart from the value, so an empty text counts as given. With only
    // "plugin_id" and "note" present, rows 0 and 7 are seen and the reason names `plugin_name`,
    // row 1.
    if (!seen[i]) {
      reason = std::string("missing field `") + kMembers[i].first + "`";
      return std::nullopt;
    }
  }
  return data;
}

std::string MarkerFileData::to_text() const {
  Json record = Json::object();
  for (const auto& [key, member] : kMembers) record[key] = this->*member;
  return record.dump(2);
}

// The write command's place check, the writer and the reader all take the path from here, so the
// path that was checked is the one written.
std::string marker_file_path(const std::string& folder) {
  return (std::filesystem::path(folder) / "kivo-installation.json").native();
}

Outcome<std::string> write_marker_file(const std::string& folder, const MarkerFileData& data) {
  using Result = Outcome<std::string>;
  if (auto ec = create_folder_tree(folder))
    return Result::fail("Failed to create folder: " + ec.message());
  std::string text;
  // dump throws on text that is not valid UTF-8; caught here, it becomes an ordinary failure and
  // no marker is written.
  try {
    text = data.to_text();
  } catch (const Json::exception& e) {
    return Result::fail("Failed to serialize marker: " + json_error_text(e));
  }
  const std::filesystem::path path = marker_file_path(folder);
  // The check took a link at the path as itself: it is not written through.
  if (auto write_ec = write_whole_file(path, text, /*sync=*/false, /*follow_last_link=*/false))
    return Result::fail("Failed to write marker file: " + write_ec.message());
  return path_text(path);
}

Outcome<Json> read_marker_file(const std::string& folder) {
  using Result = Outcome<Json>;
  const std::filesystem::path path = marker_file_path(folder);
  // Null tells the caller that there is no marker, as distinct from a failure, which means that
  // one exists but cannot be used.
  if (!path_exists(path)) return Json();
  std::string text;
  if (auto ec = read_whole_file(path, text))
    return Result::fail("Failed to read marker file: " + ec.message());
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  // Text that does not parse gives a value that is no object, so this one test covers broken JSON
  // as well as lists and plain values. The members are not checked.
  if (!value.is_object()) return Result::fail("Marker file is not a JSON object: " + path_text(path));
  return value;
}

}  // namespace kivo
