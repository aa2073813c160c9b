#include "commands/manifest_store.h"

#include <cstdio>
#include <functional>
#include <system_error>

#include "commands/data_root.h"
#include "commands/file_ops.h"
#include "commands/install_roots.h"
#include "core/json_values.h"
#include "core/path_text.h"
#include "core/small_file.h"
#include "platform/file_manager.h"

namespace kivo {
namespace fs = std::filesystem;

ManifestPaths manifest_paths(const App& app) {
  ManifestPaths p;
  p.manifest = manager_root_dir(app) / "manifest.json";
  p.backup = p.manifest.native() + ".bak";
  p.temp = fs::path(p.manifest).replace_extension("json.tmp");
  return p;
}

std::string manifest_revision(std::string_view text) {
  // Change detection between windows of one process, not a digest: the
  // library's string hash is fast on a 50 MB document.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx",
                static_cast<unsigned long long>(std::hash<std::string_view>{}(text)));
  return std::string(out, 16) + "-" + std::to_string(text.size());
}

bool is_manifest_text(std::string_view text) {
  // accept() checks the grammar without building a tree (and without deep
  // recursion); an object is the only value that starts with "{".
  auto first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '{' && Json::accept(text);
}

namespace {

// Reads a file as UTF-8 text; the error is the system's or the decoder's.
std::error_code read_text(const fs::path& p, std::string& out, std::string& error) {
  std::error_code ec = read_whole_file(p, out);
  if (ec) {
    error = ec.message();
  } else if (!is_valid_utf8(out)) {
    error = "stream did not contain valid UTF-8";
    ec = std::make_error_code(std::errc::illegal_byte_sequence);
  }
  return ec;
}

// T is written and flushed, then renamed over P: the rename is the only
// step that touches P, so a write cut short at any point leaves P whole.
std::error_code replace_through_temp(const ManifestPaths& p, std::string_view text) {
  if (auto ec = write_whole_file(p.temp, text, /*sync=*/true)) return ec;
  std::error_code ec;
  fs::rename(p.temp, p.manifest, ec);
  return ec;
}

// The backup is replaced whole, never rewritten in place: a failure or a kill
// while it is refreshed leaves the previous backup as it was.
std::error_code refresh_backup(const ManifestPaths& p, std::string_view text) {
  return write_small_file(p.backup, text);
}

}  // namespace

Outcome<Json> read_manifest(const App& app) {
  const ManifestPaths p = manifest_paths(app);
  if (!path_exists(p.manifest)) return Outcome<Json>::fail("Manifest file does not exist");

  std::string text, error;
  if (read_text(p.manifest, text, error))
    return Outcome<Json>::fail("Failed to read manifest: " + error);

  bool recovered = false;
  if (!is_manifest_text(text)) {
    std::string backup;
    if (!path_exists(p.backup) || read_text(p.backup, backup, error) ||
        !is_manifest_text(backup)) {
      return Outcome<Json>::fail(
          "Manifest file is corrupt or incomplete (no valid backup available): " +
          path_text(p.manifest));
    }
    std::error_code ec = replace_through_temp(p, backup);
    if (!ec) ec = refresh_backup(p, backup);
    if (ec) std::fprintf(stderr, "[manifest] self-heal write-back failed: %s\n", ec.message().c_str());
    text = std::move(backup);
    recovered = true;
  }

  // An object, not its text: the bridge then escapes the 50 MB document
  // once on its way to the page, and the page parses it once.
  std::string revision = manifest_revision(text);
  Json reply = Json::object();
  reply["content"] = std::move(text);
  reply["recovered"] = recovered;
  reply["revision"] = std::move(revision);
  return reply;
}

Outcome<std::string> write_manifest(const App& app, const std::string& data,
                                    const std::string& base_revision) {
  using Result = Outcome<std::string>;
  if (!is_manifest_text(data))
    return Result::fail("Invalid JSON: manifest must be a valid JSON object");
  if (auto refusal = unaccepted_root_in(app, data)) return Result::fail(*refusal);
  const ManifestPaths p = manifest_paths(app);

  std::string current, error;
  const bool exists = path_exists(p.manifest);
  const bool readable = exists && !read_text(p.manifest, current, error);
  // Commands run one at a time, so nothing writes between this check and
  // the rename below.
  if (!base_revision.empty() && (!readable || manifest_revision(current) != base_revision))
    return Result::fail(std::string(kManifestChanged));

  // Only a valid current file refreshes the backup, so B keeps the last
  // valid version across a damaged P.
  if (readable && is_manifest_text(current)) {
    if (auto ec = refresh_backup(p, current))
      return Result::fail("Failed to back up manifest: " + ec.message());
  }

  if (auto ec = replace_through_temp(p, data)) {
    std::error_code ignored;
    fs::remove(p.temp, ignored);
    return Result::fail("Failed to write manifest: " + ec.message());
  }
  return manifest_revision(data);
}

bool manifest_exists(const App& app) { return path_exists(manifest_paths(app).manifest); }

std::string get_manifest_path(const App& app) { return path_text(manifest_paths(app).manifest); }

Status open_manifest_folder(const App& app) {
  std::string error;
  if (!platform::open_in_file_manager(manager_root_dir(app), error))
    return Status::fail("Failed to open folder: " + error);
  return Status::success();
}

}  // namespace kivo
