/*
 * Keeps the accepted install root of each kind in a small JSON record and decides which paths may
 * enter it. set_install_root reads the record, changes one kind and writes the whole record back,
 * asking the user first when the path is neither a default folder nor already accepted.
 * unaccepted_root_in holds a manifest's roots against the same record and the same default
 * folders. adopt_manifest_roots fills the record from the manifest when there is none to read.
 * Nothing is cached, so each check sees the record as it is on disk.
 */
#include "commands/install_roots.h"

#include <mutex>

#include "commands/data_root.h"
#include "commands/path_containment.h"
#include "commands/resolve_roots.h"
#include "core/json_values.h"
#include "core/small_file.h"

namespace kivo {
namespace fs = std::filesystem;
namespace {

constexpr const char* kKinds[] = {"dctl", "lut", "powergrade", "scripts"};

bool is_kind(const std::string& kind) {
  for (const char* k : kKinds)
    if (kind == k) return true;
  return false;
}

// Any kind but the two named gets the LUT list, as the kind itself is not checked here. The result
// refers into `c`, which must outlive it.
const std::vector<fs::path>& candidates_of(const RootCandidates& c, const std::string& kind) {
  if (kind == "powergrade") return c.powergrade;
  if (kind == "scripts") return c.scripts;
  return c.lut;  // the DCTL root is the LUT folder
}

// A root that holds the home folder (or is it) would open every file.
bool too_broad(const fs::path& root) {
  // Links are resolved first, so a link to a broad folder is judged by where it leads. With HOME
  // at /home/u, the root /home is refused because the home folder lies under it, while
  // /home/u/luts passes. Without HOME only the component count decides.
  const fs::path real = resolve_links(root, true);
  if (path_components(real.native()).size() <= 1) return true;
  const auto home = process_env("HOME");
  return home && lies_under(resolve_links(*home, true).native(), real.native());
}

// Returns the reason for a refusal, or nullopt when the path is usable. The text is checked before
// too_broad resolves it, so only absolute paths without ".." get that far.
std::optional<std::string> unusable_root(const std::string& path) {
  if (path.empty() || path.front() != '/' || has_parent_component(path))
    return "An install root must be an absolute path without \"..\": " + path;
  if (too_broad(path))
    return "Refusing an install root that holds the home folder or the whole disk: " + path;
  return std::nullopt;
}

// Unknown keys and values that are not text are dropped. Text that failed to parse arrives as a
// value that is no object and gives no roots.
InstallRoots roots_of(const Json& doc) {
  InstallRoots roots;
  if (!doc.is_object()) return roots;
  for (const char* kind : kKinds)
    if (auto it = doc.find(kind); it != doc.end() && it->is_string()) roots[kind] = it->get<std::string>();
  return roots;
}

// The roots a manifest document names: kind -> path, unset roots left out.
InstallRoots manifest_roots(const Json& doc) {
  InstallRoots roots;
  const Json* entries = nullptr;
  // find on a value that is not an object gives end(), so a document of another type simply names
  // no roots.
  if (auto host = doc.find("hostApps"); host != doc.end() && host->is_object())
    if (auto app = host->find("davinciResolve"); app != host->end() && app->is_object())
      if (auto r = app->find("installRoots"); r != app->end() && r->is_object()) entries = &*r;
  if (!entries) return roots;
  // Kinds are taken as they come, unknown ones included; a caller that stores them has to filter
  // with is_kind.
  for (const auto& [kind, entry] : entries->items())
    if (entry.is_object())
      if (auto p = entry.find("path"); p != entry.end() && p->is_string()) roots[kind] = p->get<std::string>();
  return roots;
}

Status write_roots(const App& app, const InstallRoots& roots) {
  Json doc = Json::object();
  for (const auto& [kind, path] : roots) doc[kind] = path;
  if (auto ec = write_small_file(install_roots_record(app), doc.dump(2), 0600))
    return Status::fail("Failed to save the install roots: " + ec.message());
  return Status::success();
}

}  // namespace

fs::path install_roots_record(const App& app) { return manager_root_path(app) / "install-roots.json"; }

InstallRoots accepted_install_roots(const App& app) {
  const auto text = read_small_file(install_roots_record(app));
  if (!text) return {};
  InstallRoots roots = roots_of(Json::parse(*text, nullptr, /*allow_exceptions=*/false));
  // Checked again on use: the record is ours, but a root must never open every file.
  std::erase_if(roots, [](const auto& kv) { return unusable_root(kv.second).has_value(); });
  return roots;
}

bool is_detected_root(const std::string& kind, const std::string& path) {
  // Held in a local because candidates_of returns a reference into it.
  const RootCandidates all = root_candidates();
  for (const fs::path& c : candidates_of(all, kind))
    if (path_components(c.native()) == path_components(path)) return true;
  return false;
}

Outcome<Json> set_install_root(App& app, const std::string& kind, const std::string& path) {
  using Result = Outcome<Json>;
  if (!is_kind(kind)) return Result::fail("Unknown install root kind: " + kind);
  // One change at a time (the command runs on a worker of its own): each
  // reads the record the one before it wrote.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  // Roots that no longer pass the check are already gone from this map, so the write below also
  // removes them from the record.
  InstallRoots roots = accepted_install_roots(app);
  if (path.empty()) {
    roots.erase(kind);
  } else {
    if (auto why = unusable_root(path)) return Result::fail(*why);
    const auto current = roots.find(kind);
    // Setting the accepted path again, in the same spelling, asks nothing. A new path such as
    // /opt/x that is no default folder asks once; after a yes it equals the stored text and is
    // known.
    const bool known = is_detected_root(kind, path) || (current != roots.end() && current->second == path);
    // Declining returns before the write, so the record keeps its former root. The lock is held
    // while the dialog is open, and a second change waits for the answer.
    if (!known && !app.confirm_install_root(kind, path)) return Json{{"applied", false}};
    roots[kind] = path;
  }
  if (Status s = write_roots(app, roots); !s.ok) return Result::fail(s.error);
  return Json{{"applied", true}};
}

std::optional<std::string> unaccepted_root_in(const App& app, const std::string& manifest_text) {
  const Json doc = Json::parse(manifest_text, nullptr, /*allow_exceptions=*/false);
  const InstallRoots accepted = accepted_install_roots(app);
  for (const auto& [kind, path] : manifest_roots(doc)) {
    const auto it = accepted.find(kind);
    // An accepted root must match the stored text exactly; only default folders are compared by
    // components. The first root that fails both tests is the one named in the refusal.
    if ((it != accepted.end() && it->second == path) || is_detected_root(kind, path)) continue;
    return "Refusing to write the manifest: its " + kind + " install root " + path +
           " was not set in the settings (a root changes only through set_install_root)";
  }
  return std::nullopt;
}

void adopt_manifest_roots(const App& app) {
  // A readable record marks the adoption as done. One is written even when the manifest gives no
  // usable root, so that a later manifest is not adopted at the next start.
  if (read_small_file(install_roots_record(app))) return;
  InstallRoots roots;
  if (const auto text = read_small_file(manager_root_path(app) / "manifest.json")) {
    const Json doc = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    for (const auto& [kind, path] : manifest_roots(doc))
      if (is_kind(kind) && !unusable_root(path)) roots[kind] = path;
  }
  (void)write_roots(app, roots);
}

}  // namespace kivo
