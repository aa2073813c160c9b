#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"

namespace kivo::config {

// The page's Content-Security-Policy, directive by directive in the fixed
// order, with the given 'sha256-...' sources added to script-src. The
// development origins (API stand-in on port 4000, dev-server socket) are
// present only when `development` is true.
std::string content_security_policy(const Settings& s, bool development,
                                    const std::vector<std::string>& script_hashes);

// The policy for one served page: the page-independent hashes, plus the
// hash of /index.html's inline script for that path.
std::string content_security_policy_for(std::string_view path);

// "'sha256-<base64>'" of a script's text.
std::string script_hash_source(std::string_view script);

}  // namespace kivo::config
