#pragma once
// A small zip writer for test fixtures: every header field can lie, names
// are raw bytes (NUL, backslashes, cp437), and Zstandard entries are made
// with libzstd, which libzip 1.7 cannot write.
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kivo::test {

enum ZipMethod : std::uint16_t { kStored = 0, kDeflate = 8, kBzip2 = 12, kLzma = 14, kZstd = 93 };

struct ZipItem {
  std::string name;  // raw bytes as stored
  std::string content;
  std::uint16_t method = kStored;  // bzip2 needs `compressed`
  bool utf8 = false;
  bool encrypted = false;  // sets the flag only
  std::uint32_t unix_mode = 0;  // e.g. 0120777 for a link; 0 writes DOS attributes
  std::string extra;            // extra fields, raw, in both headers
  std::optional<std::string> compressed;  // the data as stored, in place of our own
  std::optional<std::uint32_t> crc;       // declared values, in place of the true ones
  std::optional<std::uint32_t> size;
  std::optional<std::uint32_t> comp_size;
};

inline std::string deflate_raw(const std::string& data) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, data.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline std::string zstd_frame(const std::string& data) {
  std::string out(ZSTD_compressBound(data.size()), '\0');
  const std::size_t n = ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3);
  if (ZSTD_isError(n)) throw std::runtime_error("ZSTD_compress");
  out.resize(n);
  return out;
}

inline std::uint32_t crc32_of(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

inline std::string zip_bytes(const std::vector<ZipItem>& items) {
  std::string out, directory;
  auto put = [](std::string& s, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  for (const ZipItem& item : items) {
    std::string data;
    if (item.compressed) {
      data = *item.compressed;
    } else if (item.method == kStored) {
      data = item.content;
    } else if (item.method == kDeflate) {
      data = deflate_raw(item.content);
    } else if (item.method == kZstd) {
      data = zstd_frame(item.content);
    } else {
      throw std::runtime_error("no encoder for this method: pass `compressed`");
    }
    const std::uint32_t crc = item.crc.value_or(crc32_of(item.content));
    const std::uint32_t size = item.size.value_or(static_cast<std::uint32_t>(item.content.size()));
    const std::uint32_t comp = item.comp_size.value_or(static_cast<std::uint32_t>(data.size()));
    const std::uint16_t flags = (item.utf8 ? 0x0800 : 0) | (item.encrypted ? 0x0001 : 0);
    const std::uint64_t offset = out.size();

    auto common = [&](std::string& s) {
      put(s, 20, 2);  // version needed
      put(s, flags, 2);
      put(s, item.method, 2);
      put(s, 0, 2);       // time
      put(s, 0x5821, 2);  // date: 2024-01-01
      put(s, crc, 4);
      put(s, comp, 4);
      put(s, size, 4);
      put(s, item.name.size(), 2);
      put(s, item.extra.size(), 2);
    };
    put(out, 0x04034b50, 4);
    common(out);
    out += item.name + item.extra;
    out += data;

    put(directory, 0x02014b50, 4);
    put(directory, item.unix_mode ? (3 << 8) | 20 : 20, 2);  // made by
    common(directory);
    put(directory, 0, 2);  // comment length
    put(directory, 0, 2);  // disk
    put(directory, 0, 2);  // internal attributes
    put(directory, item.unix_mode ? std::uint64_t{item.unix_mode} << 16 : 0, 4);
    put(directory, offset, 4);
    directory += item.name + item.extra;
  }
  const std::uint64_t dir_offset = out.size();
  out += directory;
  put(out, 0x06054b50, 4);
  put(out, 0, 2);
  put(out, 0, 2);
  put(out, items.size(), 2);
  put(out, items.size(), 2);
  put(out, directory.size(), 4);
  put(out, dir_offset, 4);
  put(out, 0, 2);
  return out;
}

inline std::filesystem::path write_zip(const std::filesystem::path& p,
                                       const std::vector<ZipItem>& items) {
  std::ofstream(p, std::ios::binary) << zip_bytes(items);
  return p;
}

}  // namespace kivo::test
