#pragma once
// The page's files, embedded at build time from the UI's production build:
// Brotli-compressed, identical contents stored once, looked up by absolute
// path.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::config::assets {

struct Asset {
  std::string_view key;   // "/index.html", "/fonts/Inter-400.woff2", ...
  std::string_view mime;
  std::size_t offset;     // of the compressed block in the blob
  std::size_t size;       // compressed size
  std::size_t raw_size;   // size after decompression
};

const std::vector<Asset>& table();
const Asset* find(std::string_view path);

// The decompressed bytes of the asset at `path`, or nothing.
std::optional<std::string> read(std::string_view path);

// 'sha256-...' sources of /index.html's inline scripts, computed when the
// assets were embedded.
const std::vector<std::string>& index_script_hashes();

// 'sha256-...' sources of the scripts the shell injects into every page.
std::vector<std::string> shared_script_hashes();

}  // namespace kivo::config::assets
