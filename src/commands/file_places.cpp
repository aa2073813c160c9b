/*
 * Decides whether a command may act on a path. It gathers the permitted folders and the protected
 * records, resolves links on both sides, and compares them component by component. The
 * refuse_outside_places overloads build that list once per call and return the first refusal, or
 * nothing when the paths pass.
 */
#include "commands/file_places.h"

#include "commands/data_root.h"
#include "commands/install_roots.h"
#include "commands/path_containment.h"
#include "commands/resolve_roots.h"
#include "platform/private_temp.h"

namespace kivo {
namespace fs = std::filesystem;
namespace {

bool names_last_component(const std::string& path) {
  // "a/link/" and "a/link/." reach through the link to its target.
  return !path.empty() && path.back() != '/' && !(path.size() >= 2 && path.ends_with("/."));
}

// The place itself does not count, so a command can act on what lies in an install root but not on
// the root. Comparing components keeps "/a/lut2" out of "/a/lut", which a text prefix would let
// in. The size test also keeps std::equal from reading past the end of real.
bool strictly_inside(const std::vector<std::string>& real, const fs::path& place) {
  if (place.empty()) return false;
  const auto base = path_components(resolve_links(place, true).native());
  return real.size() > base.size() && std::equal(base.begin(), base.end(), real.begin());
}

// Unlike strictly_inside, equality counts here, so both a record and what lies beneath it, such as
// a file in update-backups, are covered.
bool same_or_inside(const std::vector<std::string>& real, const fs::path& record) {
  const auto base = path_components(resolve_links(record, true).native());
  return real.size() >= base.size() && std::equal(base.begin(), base.end(), real.begin());
}

}  // namespace

// Built from the current roots at each call, so a newly accepted install root counts from the next
// check on.
FilePlaces file_places(const App& app) {
  FilePlaces out;
  for (const auto& [kind, root] : accepted_install_roots(app)) out.places.emplace_back(root);
  const RootCandidates defaults = root_candidates();
  for (const auto* list : {&defaults.lut, &defaults.powergrade, &defaults.ofx, &defaults.scripts})
    out.places.insert(out.places.end(), list->begin(), list->end());
  // The page keeps disabled plugins in "kivotek" beside the LUT folder.
  for (const fs::path& lut : defaults.lut) out.places.push_back(lut.parent_path() / "kivotek");
  const fs::path data = manager_root_path(app);
  out.places.push_back(data);
  // Only a real folder of this user that no one else can write counts as ours.
  std::string ignored;
  if (auto temp = platform::private_temp_dir(ignored)) out.places.push_back(*temp);
  for (const char* name : {"manifest.json", "manifest.json.bak", "manifest.json.tmp", "update-backups"})
    out.records.push_back(data / name);
  out.records.push_back(install_roots_record(app));
  return out;
}

std::optional<std::string> outside_places(const FilePlaces& places, const PathUse& use) {
  const std::string refusal = std::string("Refusing to ") + use.verb + " " + use.path +
                              ": it lies outside the install roots and the manager's folders";
  // Refused before links are resolved, because a step to the parent after a link can lead
  // somewhere other than the text suggests.
  if (use.path.empty() || has_parent_component(use.path)) return refusal;
  // Without follow, a final link is judged by its own location, as deleting or moving it affects
  // the link. A path ending in "/" or "/." reaches the target, so it is resolved fully either way.
  const bool follow = use.last == LastLink::follow || !names_last_component(use.path);
  const auto real = path_components(resolve_links(use.path, follow).native());
  // Records are tested before places: the manifest lies in the data root, which is itself a
  // permitted place, so the reverse order would let it through.
  for (const fs::path& record : places.records)
    if (same_or_inside(real, record))
      return std::string("Refusing to ") + use.verb + " " + use.path +
             ": it is one of the manager's own records";
  for (const fs::path& place : places.places)
    if (strictly_inside(real, place)) return std::nullopt;
  return refusal;
}

std::optional<std::string> refuse_outside_places(const App& app,
                                                 std::initializer_list<PathUse> uses) {
  const FilePlaces places = file_places(app);
  for (const PathUse& use : uses)
    if (auto refusal = outside_places(places, use)) return refusal;
  return std::nullopt;
}

std::optional<std::string> refuse_outside_places(const App& app,
                                                 const std::vector<std::string>& paths,
                                                 const char* verb, LastLink last) {
  const FilePlaces places = file_places(app);
  for (const std::string& path : paths)
    if (auto refusal = outside_places(places, {path, verb, last})) return refusal;
  return std::nullopt;
}

}  // namespace kivo
