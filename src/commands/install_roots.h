#pragma once
// The install roots the native side holds: set only through
// `set_install_root`, which the user drives from the settings screen, and
// kept in <data root>/install-roots.json, a record no other command writes.
// A root that is not one of the grading application's own folders takes
// effect only once the user confirms it in a native dialog the page cannot
// answer. The manifest the page writes repeats these roots; it cannot set one.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "core/app.h"
#include "core/json.h"
#include "core/reply.h"

namespace kivo {

// kind ("dctl", "lut", "powergrade", "scripts") -> the accepted path text.
using InstallRoots = std::map<std::string, std::string>;

std::filesystem::path install_roots_record(const App& app);
InstallRoots accepted_install_roots(const App& app);

// Whether `path` is one of the application's own folders for the kind (a
// candidate of its default list); these need no confirmation.
bool is_detected_root(const std::string& kind, const std::string& path);

// Replies {applied}: false when the user declined the confirmation. An
// empty path clears the root.
Outcome<Json> set_install_root(App& app, const std::string& kind, const std::string& path);

// The refusal's words when the manifest text names a root the native side
// has not accepted (nor is one of the application's folders); nullopt when
// every root it names is one of those.
std::optional<std::string> unaccepted_root_in(const App& app, const std::string& manifest_text);

// Start-up: a data root without the record (one written before the record
// existed) takes the roots its manifest names, once.
void adopt_manifest_roots(const App& app);

}  // namespace kivo
