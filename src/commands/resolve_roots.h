#pragma once
// Where the grading application looks for add-ons by default: the LUT
// folder (also the DCTL root), PowerGrade stills, OFX plug-ins and Fusion
// scripts. Each kind has an ordered candidate list; the first candidate that
// exists wins, else the first of the list. Nothing is cached.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"

namespace kivo {

// Reads one environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment. Empty values count as unset, as a shell user
// would expect of HOME="" on Linux.
std::optional<std::string> process_env(const char* name);

struct RootCandidates {
  std::vector<std::filesystem::path> lut;
  std::vector<std::filesystem::path> powergrade;
  std::vector<std::filesystem::path> ofx;
  std::vector<std::filesystem::path> scripts;
};

// The Windows install's lists, built from PROGRAMDATA, APPDATA, PROGRAMFILES
// and PROGRAMFILES(X86) as the lookup gives them (untrimmed, unchecked); a
// candidate whose variable is unset is left out. Paths use "\".
RootCandidates windows_root_candidates(const EnvLookup& env);

// The Linux install's lists: the install root (KIVO_RESOLVE_DIR, default
// /opt/resolve) before the per-user folder (KIVO_RESOLVE_USER_DIR, default
// ~/.local/share/DaVinciResolve, left out without either) for LUTs and
// PowerGrades, the other way round for Fusion scripts; the OFX folder is
// KIVO_OFX_PLUGINS_DIR, default /usr/OFX/Plugins.
RootCandidates linux_root_candidates(const EnvLookup& env);

// The lists of the platform this program runs on, from the process
// environment.
RootCandidates root_candidates();

// The first candidate whose metadata can be read (links followed; a file
// counts too), else the first candidate, else an empty path.
std::filesystem::path first_existing_path(const std::vector<std::filesystem::path>& candidates);

std::filesystem::path lut_dir();
std::filesystem::path powergrades_dir();
std::filesystem::path ofx_plugins_dir();
std::filesystem::path fusion_scripts_dir();

// The reply of `resolve_roots`: {dctl, lut, powergrade, ofx, scripts}.
Json resolve_roots();

// Start-up: creates the LUT folder, its DCTL folder, the PowerGrade folder
// and the Fusion scripts folder; failures are logged under "startup".
void ensure_resolve_roots();

}  // namespace kivo
