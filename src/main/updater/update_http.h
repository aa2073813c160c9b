#pragma once
// The updater's two requests, through libcurl: the release manifest as text
// and the artifact streamed into a staged replacement. TLS is always
// verified; redirects are followed only to the schemes allowed here.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/reply.h"

namespace kivo::updater {

class StagedReplacement;

struct HttpPolicy {
  bool allow_http = false;  // plain http (development builds only)
  std::uint64_t max_manifest_bytes = 1 << 20;
  std::uint64_t max_artifact_bytes = std::uint64_t{1} << 30;
};

// Empty when `url` may be fetched under `policy`, else the reason.
std::string url_refusal(const std::string& url, const HttpPolicy& policy);

Outcome<std::string> fetch_text(const std::string& url, const HttpPolicy& policy);

struct DownloadEvents {
  // Once, before the first bytes: the total length when the server says it.
  std::function<void(std::optional<std::uint64_t>)> started;
  // For each chunk written.
  std::function<void(std::uint64_t)> progress;
};

// Empty on success (every byte the server announced arrived), else the reason.
std::string download_into(const std::string& url, const HttpPolicy& policy,
                          StagedReplacement& target, const DownloadEvents& events);

}  // namespace kivo::updater
