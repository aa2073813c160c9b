/*
 * Builds ordered lists of candidate folders from environment variables and picks one path from
 * each list. The two list builders take the lookup as a parameter, and root_candidates hands
 * process_env to the Linux one. The folder functions rebuild their list on each call, so a changed
 * variable or a newly made folder can change the next answer.
 */
#include "commands/resolve_roots.h"

#include <cstdlib>
#include <system_error>

#include "core/path_text.h"
#include "core/logger.h"

namespace kivo {
namespace fs = std::filesystem;

std::optional<std::string> process_env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

namespace {

// Windows paths are built as text: on this platform fs::path would join
// with "/".
struct WindowsList {
  std::vector<fs::path> items;
  // Adds base + suffix when the base variable is set.
  void add(const std::optional<std::string>& base, const std::string& suffix) {
    if (base) items.emplace_back(*base + suffix);
  }
  void add_fixed(const std::string& p) { items.emplace_back(p); }
};

}  // namespace

RootCandidates windows_root_candidates(const EnvLookup& env) {
  const std::string resolve = "\\Blackmagic Design\\DaVinci Resolve";
  const std::string fixed = "C:\\ProgramData" + resolve;
  auto programdata = env("PROGRAMDATA");
  auto appdata = env("APPDATA");

  WindowsList lut, grade, ofx, scripts;
  lut.add(programdata, resolve + "\\Support\\LUT");
  lut.add(appdata, resolve + "\\LUT");
  // Needs no variable, so the list is never empty. If PROGRAMDATA already gives this path, it is
  // listed twice.
  lut.add_fixed(fixed + "\\Support\\LUT");

  grade.add(programdata, resolve + "\\Support\\PowerGrades");
  grade.add(programdata, resolve + "\\Support\\PowerGrade");
  grade.add(appdata, resolve + "\\Support\\PowerGrade");
  grade.add(appdata, resolve + "\\Support\\PowerGrades");
  grade.add_fixed(fixed + "\\Support\\PowerGrades");

  const std::string ofx_suffix = "\\Common Files\\OFX\\Plugins";
  ofx.add(env("PROGRAMFILES"), ofx_suffix);
  ofx.add(env("PROGRAMFILES(X86)"), ofx_suffix);
  ofx.add_fixed("C:\\Program Files" + ofx_suffix);

  scripts.add(appdata, resolve + "\\Fusion\\Scripts");
  // The variable's name goes in as plain text; nothing here expands it.
  scripts.add_fixed("%APPDATA%" + resolve + "\\Fusion\\Scripts");

  // Matched to RootCandidates by position. All four lists have the same type, so a swapped order
  // would still compile.
  return {lut.items, grade.items, ofx.items, scripts.items};
}

RootCandidates linux_root_candidates(const EnvLookup& env) {
  // The install root is always there (its default when not overridden), so
  // it also gives each list's last, always-present candidate.
  const fs::path root = env("KIVO_RESOLVE_DIR").value_or("/opt/resolve");
  std::optional<fs::path> user;
  if (auto u = env("KIVO_RESOLVE_USER_DIR")) {
    user = *u;
  } else if (auto home = env("HOME")) {
    user = fs::path(*home) / ".local/share/DaVinciResolve";
  }

  RootCandidates c;
  c.lut = {root / "LUT"};
  if (user) c.lut.push_back(*user / "LUT");

  // Order decides between the two spellings: the first is taken when both exist, and also when no
  // candidate in the list does.
  c.powergrade = {root / "PowerGrades", root / "PowerGrade"};
  if (user) {
    c.powergrade.push_back(*user / "PowerGrade");
    c.powergrade.push_back(*user / "PowerGrades");
  }

  c.ofx = {env("KIVO_OFX_PLUGINS_DIR").value_or("/usr/OFX/Plugins")};

  // With HOME=/home/u and no overrides, the list is
  // /home/u/.local/share/DaVinciResolve/Fusion/Scripts, then /opt/resolve/Fusion/Scripts.
  if (user) c.scripts.push_back(*user / "Fusion/Scripts");
  c.scripts.push_back(root / "Fusion/Scripts");
  return c;
}

RootCandidates root_candidates() { return linux_root_candidates(process_env); }

fs::path first_existing_path(const std::vector<fs::path>& candidates) {
  for (const auto& c : candidates) {
    std::error_code ec;
    (void)fs::status(c, ec);
    // A missing path sets ec as well, and so does a link whose target is gone; both are passed
    // over.
    if (!ec) return c;
  }
  // Nothing exists yet, so the preferred place is named; ensure_resolve_roots relies on this to
  // know which folder to create.
  return candidates.empty() ? fs::path() : candidates.front();
}

fs::path lut_dir() { return first_existing_path(root_candidates().lut); }
fs::path powergrades_dir() { return first_existing_path(root_candidates().powergrade); }
fs::path ofx_plugins_dir() { return first_existing_path(root_candidates().ofx); }
fs::path fusion_scripts_dir() { return first_existing_path(root_candidates().scripts); }

Json resolve_roots() {
  Json reply = Json::object();
  reply["dctl"] = path_text(lut_dir());
  reply["lut"] = path_text(lut_dir());
  reply["powergrade"] = path_text(powergrades_dir());
  reply["ofx"] = path_text(ofx_plugins_dir());
  reply["scripts"] = path_text(fusion_scripts_dir());
  return reply;
}

void ensure_resolve_roots() {
  const fs::path lut = lut_dir();
  // All four paths are picked before the first folder is made, so creating one cannot change the
  // choice of another. The OFX folder is not among them. A folder that already exists is no error,
  // and a failure does not stop the remaining ones.
  for (const fs::path& dir : {lut, lut / "DCTL", powergrades_dir(), fusion_scripts_dir()}) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
      log_line("startup", "ensure_resolve_roots: failed to create " + path_text(dir) + ": " +
                              ec.message());
    }
  }
}

}  // namespace kivo
