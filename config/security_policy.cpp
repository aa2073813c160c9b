/*
 * Builds the Content-Security-Policy text for a served page. content_security_policy_for collects
 * the script hashes that apply to the path and hands them, with the process settings, to
 * content_security_policy, which joins the directives into one line. Hashes are written in the
 * quoted form that script-src expects.
 */
#include "config/security_policy.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "config/assets.h"

namespace kivo::config {

std::string script_hash_source(std::string_view script) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(script.data()), script.size(), digest);
  // Base64 turns each 3 bytes, or part of 3, into 4 characters: 32 bytes give 4 * 11 = 44, plus
  // one for the terminating zero that EVP_EncodeBlock writes but doesn't count in n.
  unsigned char b64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(b64, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<char*>(b64), static_cast<size_t>(n)) + "'";
}

std::string content_security_policy(const Settings& s, bool development,
                                    const std::vector<std::string>& script_hashes) {
  std::string script_src = "'self'";
  // Sources within a directive are separated by spaces, so each addition brings its own leading
  // space.
  for (const auto& h : script_hashes) script_src += " " + h;
  std::string connect_src = "'self' " + s.api_base_url;
  if (development) {
    connect_src += " http://127.0.0.1:4000 http://localhost:4000 ws://localhost:1420";
  }
  const std::pair<const char*, std::string> directives[] = {
      {"default-src", "'self'"},
      {"script-src", script_src},
      {"style-src", "'self' 'unsafe-inline'"},
      {"img-src", "'self' data: https:"},
      {"font-src", "'self' data:"},
      {"connect-src", connect_src},
      {"media-src", "'self' http://127.0.0.1:* https:"},
      {"frame-src", s.video_player_origin},
      {"object-src", "'none'"},
      {"base-uri", "'none'"},
  };
  std::string out;
  for (const auto& [name, sources] : directives) {
    // Puts the separator between directives only, with none before the first or after the last.
    if (!out.empty()) out += "; ";
    out += name;
    out += ' ';
    out += sources;
  }
  return out;
}

std::string content_security_policy_for(std::string_view path) {
  std::vector<std::string> hashes = assets::shared_script_hashes();
  // assets::find serves the index page for "/" as well, so that path needs the same hashes or its
  // inline scripts would be blocked.
  if (path == "/index.html" || path == "/") {
    for (const auto& h : assets::index_script_hashes()) hashes.push_back(h);
  }
  return content_security_policy(settings(), kDevelopment, hashes);
}

}  // namespace kivo::config
