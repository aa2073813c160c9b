#pragma once
// The self-updater: reads the release manifest at the configured endpoint,
// offers a newer version, and installs it by downloading the artifact beside
// the running program file, verifying its minisign signature against the
// configured key, and only then putting it in the program file's place.
// Blocking: the shell runs it on a worker thread.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "main/updater/release_manifest.h"
#include "main/updater/update_http.h"

namespace kivo::updater {

// The endpoint of a run that has no release feed (the demo run): every
// check fails with kChecksOffError and nothing is fetched.
inline constexpr const char* kChecksOff = "off";
inline constexpr const char* kChecksOffError = "update checks are off in this run";

struct UpdaterSettings {
  std::string endpoint;              // the release manifest's address; kChecksOff turns checks off
  std::string public_key;            // the configured key: the key file's text in Base64
  std::string current_version;
  std::filesystem::path program_file;  // the file an update replaces
  HttpPolicy http;
};

struct CheckResult {
  bool ok = true;
  std::optional<UpdateOffer> update;  // set when a newer version is offered
  std::string error;
};

class Updater {
 public:
  explicit Updater(UpdaterSettings settings) : settings_(std::move(settings)) {}

  CheckResult check();

  // Installs `version`, which the last check must have offered. Empty on
  // success (the program file is then the new version), else the reason;
  // on failure the program file is unchanged.
  std::string download_and_install(const std::string& version, const DownloadEvents& events);

 private:
  UpdaterSettings settings_;
  std::mutex mutex_;
  std::optional<UpdateOffer> offered_;  // from the last check
  bool installing_ = false;
};

}  // namespace kivo::updater
