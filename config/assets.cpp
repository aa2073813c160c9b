/*
 * Looks up the embedded page files and unpacks them from one compressed blob linked into the
 * program. The generated table gives each path its place in the blob; read goes through find and
 * decompresses into a new string on each call, without caching.
 */
#include "config/assets.h"

#include <brotli/decode.h>

#include <algorithm>

#include "config/injected_scripts.h"
#include "config/security_policy.h"

extern "C" const unsigned char kivo_assets_blob[];
extern "C" const unsigned char kivo_assets_blob_end[];

namespace kivo::config::assets {

const std::vector<Asset>& table() {
  static const std::vector<Asset> t = {
#include "assets_index.inc"
  };
  return t;
}

const Asset* find(std::string_view path) {
  // An empty path and the site root both mean the index page.
  if (path.empty() || path == "/") path = "/index.html";
  const auto& t = table();
  auto it = std::find_if(t.begin(), t.end(), [&](const Asset& a) { return a.key == path; });
  return it == t.end() ? nullptr : &*it;
}

std::optional<std::string> read(std::string_view path) {
  const Asset* a = find(path);
  if (!a) return std::nullopt;
  const auto blob_size = static_cast<std::size_t>(kivo_assets_blob_end - kivo_assets_blob);
  // The compressed block must end within the blob, or the decoder would read past it.
  if (a->offset + a->size > blob_size) return std::nullopt;
  std::string out(a->raw_size, '\0');
  // Holds the buffer's capacity going in and the number of bytes written coming out; a result
  // shorter than raw_size counts as a failure too.
  std::size_t decoded = out.size();
  if (BrotliDecoderDecompress(a->size, kivo_assets_blob + a->offset, &decoded,
                              reinterpret_cast<uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != a->raw_size) {
    return std::nullopt;
  }
  return out;
}

const std::vector<std::string>& index_script_hashes() {
  static const std::vector<std::string> h = {
#include "assets_hashes.inc"
  };
  return h;
}

std::vector<std::string> shared_script_hashes() {
  std::vector<std::string> out;
  for (auto s : injected_page_scripts()) out.push_back(script_hash_source(s));
  return out;
}

}  // namespace kivo::config::assets
