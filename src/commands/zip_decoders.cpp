/*
 * Puts a plain copy, zlib and Zstandard behind one interface, chosen by the entry's method number.
 * A caller offers input again and again: each successful call moves `in` and `in_size` past what
 * was used and returns the bytes produced, so leftovers go into the next call. Once the input runs
 * out, complete() tells whether the data stopped at a proper end.
 */
#include "commands/zip_decoders.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>

namespace kivo {
namespace {

// Largest Zstandard window accepted (128 MiB), so a crafted frame header
// cannot make us reserve more memory than any ordinary package needs.
constexpr int kZstdWindowLogMax = 27;

// Stored data carries no end mark, so the base class answers stand: never ended, always complete.
// The caller has to know the length.
class StoredDecoder : public ZipDecoder {
 public:
  std::ptrdiff_t decode(const char*& in, std::size_t& in_size, char* out, std::size_t out_size,
                        std::string&) override {
    const std::size_t n = std::min(in_size, out_size);
    std::memcpy(out, in, n);
    in += n;
    in_size -= n;
    return static_cast<std::ptrdiff_t>(n);
  }
};

class InflateDecoder : public ZipDecoder {
 public:
  // Negative window bits select raw deflate, the form zip entries use, without a zlib header or
  // checksum. A constructor cannot return the failure, so it is kept for decode() to report.
  InflateDecoder() { ok_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK; }
  ~InflateDecoder() override {
    if (ok_) inflateEnd(&z_);
  }
  std::ptrdiff_t decode(const char*& in, std::size_t& in_size, char* out, std::size_t out_size,
                        std::string& error) override {
    if (!ok_) {
      error = "Failed to start deflate decoding";
      return -1;
    }
    if (ended_) return 0;
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    // zlib counts in uInt, so larger buffers are cut to that range; the rest stays in `in_size`
    // for the next call.
    z_.avail_in = static_cast<uInt>(std::min<std::size_t>(in_size, UINT32_MAX));
    z_.next_out = reinterpret_cast<Bytef*>(out);
    z_.avail_out = static_cast<uInt>(std::min<std::size_t>(out_size, UINT32_MAX));
    const uInt offered = z_.avail_in;
    const uInt room = z_.avail_out;
    const int ret = inflate(&z_, Z_NO_FLUSH);
    in += offered - z_.avail_in;
    in_size -= offered - z_.avail_in;
    // Z_BUF_ERROR only says that no progress was possible with this input and room. It is let
    // through below as a call that may produce 0 bytes.
    if (ret == Z_STREAM_END) {
      ended_ = true;
    } else if (ret != Z_OK && ret != Z_BUF_ERROR) {
      error = std::string("Compressed data invalid: ") + (z_.msg ? z_.msg : "inflate failed");
      return -1;
    }
    // The room offered less the room left: 4096 offered with 1000 left means 3096 bytes were
    // written.
    return static_cast<std::ptrdiff_t>(room - z_.avail_out);
  }
  bool ended() const override { return ended_; }
  bool complete() const override { return ended_; }

 private:
  z_stream z_{};
  bool ok_ = false;
  bool ended_ = false;
};

class ZstdDecoder : public ZipDecoder {
 public:
  ZstdDecoder() : stream_(ZSTD_createDStream()) {
    ZSTD_DCtx_setParameter(stream_, ZSTD_d_windowLogMax, kZstdWindowLogMax);
  }
  ~ZstdDecoder() override { ZSTD_freeDStream(stream_); }
  std::ptrdiff_t decode(const char*& in, std::size_t& in_size, char* out, std::size_t out_size,
                        std::string& error) override {
    ZSTD_inBuffer input{in, in_size, 0};
    ZSTD_outBuffer output{out, out_size, 0};
    // The result is 0 when a frame is fully decoded and flushed, an error code, or otherwise a
    // hint that more is to come.
    const std::size_t ret = ZSTD_decompressStream(stream_, &output, &input);
    if (ZSTD_isError(ret)) {
      error = std::string("Zstandard data is corrupt: ") + ZSTD_getErrorName(ret);
      return -1;
    }
    // A call that moved nothing after a finished frame only asks for the next.
    if (input.pos > 0 || output.pos > 0) frame_open_ = ret != 0;
    if (input.pos > 0) seen_input_ = true;
    in += input.pos;
    in_size -= input.pos;
    return static_cast<std::ptrdiff_t>(output.pos);
  }
  // Empty input counts as whole. Since ended() is not overridden, further frames after the first
  // are decoded too, and the last one decides the answer.
  bool complete() const override { return !seen_input_ || !frame_open_; }

 private:
  ZSTD_DStream* stream_;
  bool frame_open_ = false;
  bool seen_input_ = false;
};

}  // namespace

std::unique_ptr<ZipDecoder> make_zip_decoder(std::int32_t method) {
  switch (method) {
    case 0:
      return std::make_unique<StoredDecoder>();
    case 8:
      return std::make_unique<InflateDecoder>();
    case 93:
      return std::make_unique<ZstdDecoder>();
    default:
      return nullptr;
  }
}

}  // namespace kivo
