#include "node/api_token.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <mutex>
#include <optional>

#include "core/korva_folder.h"
#include "core/logger.h"
#include "core/small_file.h"
#include "core/utf8_text.h"

namespace kivo {
namespace {

std::mutex g_mutex;
std::optional<std::string> g_unsaved_token;  // a token whose file could not be written

void fill_random(unsigned char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::getrandom(out + done, size - done, 0);
    if (n > 0) done += static_cast<size_t>(n);
  }
}

std::string base64url_unpadded(const unsigned char* bytes, size_t size) {
  std::string out(4 * ((size + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes,
                                static_cast<int>(size));
  out.resize(static_cast<size_t>(n));
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return out;
}

}  // namespace

std::string load_or_create_api_token() {
  const auto path = korva_data_folder() / "api_token";
  const auto text = read_small_file(path);
  std::lock_guard lock(g_mutex);
  if (text && is_valid_utf8(*text)) {
    const std::string_view token = trim_unicode_space(*text);
    if (token.size() > 15) {
      g_unsaved_token.reset();  // the file rules again
      return std::string(token);
    }
  }
  // A token that could not be saved is still the run's token; its file is
  // tried again on every call that finds it missing, as outside callers
  // read the token from there.
  if (g_unsaved_token) {
    if (!write_small_file(path, *g_unsaved_token, 0600)) {
      log_line("sd_api", "token persisted on a later try");
      std::string token = std::move(*g_unsaved_token);
      g_unsaved_token.reset();
      return token;
    }
    return *g_unsaved_token;
  }
  unsigned char random[32];
  fill_random(random, sizeof random);
  std::string token = base64url_unpadded(random, sizeof random);
  if (const auto ec = write_small_file(path, token, 0600)) {
    log_line("sd_api", "token generated but not persisted: " + ec.message() +
                           " (kept in memory for this run)");
    g_unsaved_token = token;
  } else {
    log_line("sd_api", "token generated & persisted");
  }
  return token;
}

void forget_unsaved_api_token() {
  std::lock_guard lock(g_mutex);
  g_unsaved_token.reset();
}

}  // namespace kivo
