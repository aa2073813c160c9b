/*
 * Checks for a release and installs it, in two calls that share offered_ and installing_ under
 * mutex_. check stores the offer, and download_and_install accepts only a version that matches it.
 * The install then stages, downloads, finishes, verifies and commits, and a failure at any step
 * returns before the next. Network and file work run without the lock, so a check can go on during
 * an install.
 */
#include "main/updater/updater.h"

#include "main/updater/minisign.h"
#include "main/updater/staged_replacement.h"

namespace kivo::updater {

CheckResult Updater::check() {
  CheckResult result;
  auto fail = [&result](std::string error) {
    result.ok = false;
    result.error = std::move(error);
    return result;
  };
  if (settings_.endpoint == kChecksOff) return fail(kChecksOffError);
  auto text = fetch_text(settings_.endpoint, settings_.http);
  if (!text.ok) return fail(text.error);
  std::string error;
  auto manifest = parse_release_manifest(text.value, error);
  if (!manifest) return fail(error);
  auto offer = evaluate_release(*manifest, settings_.current_version);
  if (offer.kind == UpdateOffer::refused) return fail(offer.error);
  // Locked only after the fetch, so a slow server does not hold up other callers. Failed checks
  // have returned by now and leave the stored offer as it was.
  std::lock_guard lock(mutex_);
  if (offer.kind == UpdateOffer::update)
    offered_ = offer;
  else
    offered_.reset();
  result.update = offered_;
  return result;
}

std::string Updater::download_and_install(const std::string& version,
                                          const DownloadEvents& events) {
  UpdateOffer offer;
  {
    std::lock_guard lock(mutex_);
    if (installing_) return "an update is already being installed";
    if (!offered_ || offered_->version != version)
      return "version " + version + " was not offered by the last update check";
    // Works on a copy, since a later check may replace offered_ during the download. The flag is
    // set under the same lock that tested it, so two callers cannot both start.
    offer = *offered_;
    installing_ = true;
  }
  // Clears the flag on every return below. It is created only after this call has set the flag, so
  // a refused second call cannot clear it for the first.
  struct Done {
    Updater& u;
    ~Done() {
      std::lock_guard lock(u.mutex_);
      u.installing_ = false;
    }
  } done{*this};

  // The key and the signature are read before anything is downloaded: an
  // unusable one fails at once.
  std::string error;
  const auto key = parse_encoded_public_key(settings_.public_key, error);
  if (!key) return "the updater's public key is unusable: " + error;
  const auto signature = parse_encoded_signature(offer.artifact.signature, error);
  if (!signature) return "the release's signature is unusable: " + error;

  auto staged = StagedReplacement::create(settings_.program_file, error);
  if (!staged) return error;
  if (auto e = download_into(offer.artifact.url, settings_.http, *staged, events); !e.empty())
    return e;
  if (!staged->finish(error)) return error;
  if (auto e = verify_file(*key, *signature, staged->staged_path()); !e.empty())
    return "the update was not installed: " + e;
  return staged->commit();
}

}  // namespace kivo::updater
