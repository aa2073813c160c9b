#include "commands/zip_reader.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/zip_decoders.h"

namespace kivo {
namespace {

constexpr std::int32_t kMethodZstd = 93;
// Reads in whole chunks when the stored size is not known.
constexpr std::uint64_t kUnknownStored = UINT64_MAX - 1;

std::string libzip_error_text(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

bool method_supported(std::int32_t method) {
  return method == ZIP_CM_STORE || method == ZIP_CM_DEFLATE || method == ZIP_CM_BZIP2 ||
         method == kMethodZstd;
}

// Counts the bytes an entry yields against its declared size.
class SizeCap {
 public:
  explicit SizeCap(std::uint64_t declared) : declared_(declared) {}
  bool accept(std::size_t n) {
    produced_ += n;
    return produced_ <= declared_;
  }

 private:
  std::uint64_t declared_;
  std::uint64_t produced_ = 0;
};

const char kTooLarge[] = "entry is larger than its declared size";

// bzip2 through libzip, which checks the CRC-32 at the end.
class LibzipStream : public ZipEntryStream {
 public:
  LibzipStream(zip_file_t* file, std::uint64_t declared) : file_(file), cap_(declared) {}
  ~LibzipStream() override { zip_fclose(file_); }

  std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
    const zip_int64_t n = zip_fread(file_, buffer, capacity);
    if (n < 0) {
      error_ = zip_file_strerror(file_);
      return -1;
    }
    if (!cap_.accept(static_cast<std::size_t>(n))) {
      error_ = kTooLarge;
      return -1;
    }
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  zip_file_t* file_;
  SizeCap cap_;
};

// Stored, deflate and Zstandard: libzip hands over the stored bytes in large
// chunks; decoding, size and CRC-32 are ours.
class DecodedStream : public ZipEntryStream {
 public:
  DecodedStream(zip_file_t* file, std::unique_ptr<ZipDecoder> decoder, std::uint64_t declared,
                std::uint32_t crc, std::uint64_t stored)
      : file_(file), decoder_(std::move(decoder)), cap_(declared), expected_crc_(crc),
        // No larger than the stored bytes (plus one read that finds the end):
        // most entries are small, and a stream may be opened only to see
        // that it opens.
        in_capacity_(static_cast<std::size_t>(std::min<std::uint64_t>(kInputChunk, stored + 1))) {}
  ~DecodedStream() override { zip_fclose(file_); }

  std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
    for (;;) {
      if (decoder_->ended()) return finish();
      if (in_size_ == 0 && !input_done_) {
        if (!in_buffer_) in_buffer_.reset(new char[in_capacity_]);
        const zip_int64_t n = zip_fread(file_, in_buffer_.get(), in_capacity_);
        if (n < 0) return fail(zip_file_strerror(file_));
        in_ = in_buffer_.get();
        in_size_ = static_cast<std::size_t>(n);
        input_done_ = n == 0;
      }
      const std::size_t before = in_size_;
      const std::ptrdiff_t n = decoder_->decode(in_, in_size_, buffer, capacity, error_);
      if (n < 0) return -1;
      if (n > 0) {
        if (!cap_.accept(static_cast<std::size_t>(n))) return fail(kTooLarge);
        crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(buffer), static_cast<std::size_t>(n));
        return n;
      }
      if (input_done_ && in_size_ == before) return finish();
    }
  }

 private:
  static constexpr std::size_t kInputChunk = 256 * 1024;

  std::ptrdiff_t fail(std::string text) {
    error_ = std::move(text);
    return -1;
  }
  std::ptrdiff_t finish() {
    if (!decoder_->complete()) return fail("compressed data is truncated");
    if (crc_ != expected_crc_) return fail(libzip_error_text(ZIP_ER_CRC));
    return 0;
  }

  zip_file_t* file_;
  std::unique_ptr<ZipDecoder> decoder_;
  SizeCap cap_;
  std::uint32_t expected_crc_;
  std::size_t in_capacity_;
  std::unique_ptr<char[]> in_buffer_;  // made at the first read
  const char* in_ = nullptr;
  std::size_t in_size_ = 0;
  bool input_done_ = false;
  std::uint32_t crc_ = 0;
};

// Puts the NUL bytes that libzip showed as spaces back into a decoded name.
// Without the UTF-8 flag every stored byte decoded to one character.
std::string name_with_nuls(const std::string& decoded, const CentralDirectoryName& raw) {
  if (raw.utf8) return raw.bytes;
  std::string out;
  std::size_t at = 0;
  for (unsigned char b : raw.bytes) {
    if (at >= decoded.size()) return decoded;
    const unsigned char lead = static_cast<unsigned char>(decoded[at]);
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (b == 0) {
      out.push_back('\0');
    } else {
      out.append(decoded, at, len);
    }
    at += len;
  }
  return out;
}

// Whether libzip's raw name is ours with each NUL shown as a space.
bool same_apart_from_nuls(const std::string& raw, const char* seen) {
  if (!seen || std::strlen(seen) != raw.size()) return false;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    if (raw[k] != seen[k] && !(raw[k] == '\0' && seen[k] == ' ')) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<ZipArchive> ZipArchive::open(int fd, std::string& error) {
  FileIdentity file;
  struct stat st {};
  if (::fstat(fd, &st) == 0)
    file = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                static_cast<std::uint64_t>(st.st_mtim.tv_nsec)};
  const int raw_fd = ::dup(fd);
  int code = 0;
  zip_t* za = zip_fdopen(fd, ZIP_RDONLY, &code);
  if (!za) {
    ::close(fd);
    if (raw_fd >= 0) ::close(raw_fd);
    error = libzip_error_text(code);
    return nullptr;
  }
  return std::unique_ptr<ZipArchive>(new ZipArchive(za, raw_fd, file));
}

ZipArchive::ZipArchive(::zip* za, int fd, FileIdentity file)
    : za_(za), fd_(fd), file_(file), count_(static_cast<std::uint64_t>(zip_get_num_entries(za, 0))) {}

ZipArchive::~ZipArchive() {
  zip_discard(za_);
  if (fd_ >= 0) ::close(fd_);
}

void ZipArchive::load_raw_names() {
  raw_loaded_ = true;
  if (fd_ < 0) return;
  auto names = read_central_directory_names(fd_);
  if (!names || names->size() != count_) return;
  // Only trust our walk for the entries where it agrees with libzip's, byte
  // for byte apart from the NULs libzip replaced. Entry by entry: a name
  // libzip took from a Unicode-path extra field must not turn off the NUL
  // test for the other entries.
  for (std::uint64_t i = 0; i < count_; ++i) {
    if (!same_apart_from_nuls((*names)[i].bytes, zip_get_name(za_, i, ZIP_FL_ENC_RAW)))
      (*names)[i] = {};
  }
  raw_names_ = std::move(*names);
}

ZipEntryRecord ZipArchive::record(std::uint64_t index) {
  ZipEntryRecord r;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za_, index, 0, &st) == 0) {
    if (st.valid & ZIP_STAT_SIZE) r.size = st.size;
    if (st.valid & ZIP_STAT_COMP_SIZE) r.comp_size = st.comp_size;
  }
  const char* name = zip_get_name(za_, index, ZIP_FL_ENC_STRICT);
  r.name = name ? name : "";
  if (!raw_loaded_) load_raw_names();
  if (index < raw_names_.size() && raw_names_[index].bytes.find('\0') != std::string::npos) {
    r.name = name_with_nuls(r.name, raw_names_[index]);
    r.name_has_nul = true;
  }
  return r;
}

std::unique_ptr<ZipEntryStream> ZipArchive::open_entry(std::uint64_t index, std::string& error) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za_, index, 0, &st) != 0) {
    error = zip_error_strerror(zip_get_error(za_));
    zip_error_clear(za_);
    return nullptr;
  }
  const std::int32_t method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : ZIP_CM_STORE;
  const bool encrypted =
      (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  if (!method_supported(method) && !encrypted) {
    error = libzip_error_text(ZIP_ER_COMPNOTSUPP);
    return nullptr;
  }
  // Methods we decode are read as stored bytes; libzip decodes the rest.
  auto decoder = encrypted ? nullptr : make_zip_decoder(method);
  zip_file_t* file = zip_fopen_index(za_, index, decoder ? ZIP_FL_COMPRESSED : 0);
  if (!file) {
    error = zip_error_strerror(zip_get_error(za_));
    zip_error_clear(za_);
    return nullptr;
  }
  const std::uint64_t declared = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  if (decoder) {
    const std::uint32_t crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
    const std::uint64_t stored = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : kUnknownStored;
    return std::make_unique<DecodedStream>(file, std::move(decoder), declared, crc, stored);
  }
  return std::make_unique<LibzipStream>(file, declared);
}

}  // namespace kivo
