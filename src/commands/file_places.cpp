#include "commands/file_places.h"

#include <sys/stat.h>

#include <mutex>

#include "commands/data_root.h"
#include "commands/file_ops.h"
#include "commands/path_containment.h"
#include "commands/resolve_roots.h"
#include "core/json.h"
#include "platform/private_temp.h"

namespace kivo {
namespace fs = std::filesystem;
namespace {

// A root that holds the home folder (or is it) would open every file.
bool too_broad(const fs::path& root) {
  const fs::path real = resolve_links(root, true);
  if (path_components(real.native()).size() <= 1) return true;
  const auto home = process_env("HOME");
  return home && lies_under(resolve_links(*home, true).native(), real.native());
}

std::vector<fs::path> roots_in_manifest(const Json& doc) {
  std::vector<fs::path> roots;
  const Json* entries = nullptr;
  if (doc.contains("hostApps") && doc["hostApps"].is_object()) {
    const Json& host = doc["hostApps"];
    if (host.contains("davinciResolve") && host["davinciResolve"].is_object() &&
        host["davinciResolve"].contains("installRoots"))
      entries = &host["davinciResolve"]["installRoots"];
  }
  if (!entries || !entries->is_object()) return roots;
  for (const auto& [kind, entry] : entries->items()) {
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) continue;
    const std::string path = entry["path"].get<std::string>();
    if (!path.empty() && path.front() == '/' && !too_broad(path)) roots.emplace_back(path);
  }
  return roots;
}

// The manifest is read for every guarded call (an uninstall makes one per
// file), so its roots are kept until the file changes.
std::vector<fs::path> manifest_roots(const App& app) {
  static std::mutex mutex;
  static struct {
    fs::path path;
    struct stat st {};
    std::vector<fs::path> roots;
  } cache;
  const fs::path root = manager_root_path(app);
  // The backup holds the last valid text when the file itself is damaged.
  for (const fs::path& p : {root / "manifest.json", root / "manifest.json.bak"}) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) continue;
    std::lock_guard lock(mutex);
    if (cache.path == p && cache.st.st_ino == st.st_ino && cache.st.st_size == st.st_size &&
        cache.st.st_mtim.tv_sec == st.st_mtim.tv_sec &&
        cache.st.st_mtim.tv_nsec == st.st_mtim.tv_nsec &&
        cache.st.st_ctim.tv_nsec == st.st_ctim.tv_nsec)
      return cache.roots;
    std::string text;
    if (read_whole_file(p, text)) continue;
    const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) continue;
    cache = {p, st, roots_in_manifest(doc)};
    return cache.roots;
  }
  return {};
}

bool names_last_component(const std::string& path) {
  // "a/link/" and "a/link/." reach through the link to its target.
  return !path.empty() && path.back() != '/' && !(path.size() >= 2 && path.ends_with("/."));
}

}  // namespace

std::vector<fs::path> file_places(const App& app) {
  std::vector<fs::path> places = manifest_roots(app);
  const RootCandidates defaults = root_candidates();
  for (const auto* list : {&defaults.lut, &defaults.powergrade, &defaults.ofx, &defaults.scripts})
    places.insert(places.end(), list->begin(), list->end());
  // The page keeps disabled plugins in "kivotek" beside the LUT folder.
  for (const fs::path& lut : defaults.lut) places.push_back(lut.parent_path() / "kivotek");
  places.push_back(manager_root_path(app));
  places.push_back(platform::private_temp_path());
  return places;
}

std::optional<std::string> outside_places(const std::vector<fs::path>& places,
                                          const PathUse& use) {
  const std::string refusal = std::string("Refusing to ") + use.verb + " " + use.path +
                              ": it lies outside the install roots and the manager's folders";
  if (use.path.empty() || has_parent_component(use.path)) return refusal;
  const bool follow = use.last == LastLink::follow || !names_last_component(use.path);
  const auto real = path_components(resolve_links(use.path, follow).native());
  for (const fs::path& place : places) {
    if (place.empty()) continue;
    const auto base = path_components(resolve_links(place, true).native());
    if (real.size() > base.size() && std::equal(base.begin(), base.end(), real.begin()))
      return std::nullopt;
  }
  return refusal;
}

std::optional<std::string> refuse_outside_places(const App& app,
                                                 std::initializer_list<PathUse> uses) {
  const auto places = file_places(app);
  for (const PathUse& use : uses)
    if (auto refusal = outside_places(places, use)) return refusal;
  return std::nullopt;
}

std::optional<std::string> refuse_outside_places(const App& app,
                                                 const std::vector<std::string>& paths,
                                                 const char* verb, LastLink last) {
  const auto places = file_places(app);
  for (const std::string& path : paths)
    if (auto refusal = outside_places(places, {path, verb, last})) return refusal;
  return std::nullopt;
}

}  // namespace kivo
