#include "commands/zip_entry_writing.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "commands/zip_reader.h"

namespace kivo {
namespace {

constexpr std::size_t kCopyBuffer = 1 << 20;
constexpr unsigned kMaxThreads = 8;
// Below this much declared content a second thread costs more than it saves.
constexpr std::uint64_t kBytesPerThread = 4u << 20;

std::string errno_text() { return std::generic_category().message(errno); }

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The entries' failures, keeping only the one of the lowest index; entries
// above it need not be written any more.
class LowestFailure {
 public:
  void report(std::uint64_t index, std::string error) {
    std::lock_guard lock(mutex_);
    if (failure_ && failure_->index <= index) return;
    failure_ = EntryFailure{index, std::move(error)};
    below_.store(index, std::memory_order_relaxed);
  }
  bool matters(std::uint64_t index) const { return index < below_.load(std::memory_order_relaxed); }
  std::optional<EntryFailure> take() { return std::move(failure_); }

 private:
  std::mutex mutex_;
  std::optional<EntryFailure> failure_;
  std::atomic<std::uint64_t> below_{UINT64_MAX};
};

class Writer {
 public:
  explicit Writer(ZipArchive& archive) : archive_(archive), buffer_(kCopyBuffer) {}

  // The extraction's error text, or empty.
  std::string write(const PlannedFile& file) {
    std::string error;
    auto stream = archive_.open_entry(file.index, error);
    if (!stream) return "Failed to read zip entry: " + error;
    // A helper's own archive must hold the entry that was checked.
    const ZipEntryRecord record = archive_.record(file.index);
    if (record.size != file.size || record.comp_size != file.comp_size)
      return "Failed to read zip entry: the package changed while it was extracted";
    int fd = -1;
    if (file.keep) {
      fd = ::open(file.target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0) return "Failed to create file: " + errno_text();
    }
    for (;;) {
      const std::ptrdiff_t n = stream->read(buffer_.data(), buffer_.size());
      if (n < 0) {
        error = stream->error();
        break;
      }
      if (n == 0) break;
      if (fd >= 0 && !write_all(fd, buffer_.data(), static_cast<std::size_t>(n))) {
        error = errno_text();
        break;
      }
    }
    if (fd >= 0 && ::close(fd) != 0 && error.empty()) error = errno_text();
    return error.empty() ? std::string() : "Failed to write file: " + error;
  }

 private:
  ZipArchive& archive_;
  std::vector<char> buffer_;
};

// A helper thread's own reader of the package (a libzip archive serves one
// thread), or nullptr when the path no longer opens the file `first` reads.
std::unique_ptr<ZipArchive> open_again(const ZipArchive& first, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::string error;
  auto archive = ZipArchive::open(fd, error);
  if (archive && !first.same_file_as(*archive)) return nullptr;
  return archive;
}

}  // namespace

std::optional<EntryFailure> write_planned_files(ZipArchive& archive, const std::string& package_path,
                                                std::vector<PlannedFile> files) {
  // The largest first, so that no large entry is left for the end alone.
  std::stable_sort(files.begin(), files.end(),
                   [](const PlannedFile& a, const PlannedFile& b) { return a.comp_size > b.comp_size; });
  std::uint64_t bytes = 0;
  for (const auto& f : files) bytes += f.size;
  const unsigned threads = static_cast<unsigned>(std::min<std::uint64_t>(
      {std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxThreads)), files.size(),
       bytes / kBytesPerThread + 1}));

  LowestFailure failure;
  std::atomic<std::size_t> next{0};
  auto work = [&](ZipArchive& reader) {
    Writer writer(reader);
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
      if (!failure.matters(files[i].index)) continue;
      if (std::string error = writer.write(files[i]); !error.empty())
        failure.report(files[i].index, std::move(error));
    }
  };

  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      // Each helper opens its own reader, so that the openings overlap;
      // one that cannot open the same file leaves the entries to the others.
      helpers.emplace_back([&] {
        if (auto reader = open_again(archive, package_path)) work(*reader);
      });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: fewer do the work
    }
  }
  work(archive);
  for (auto& h : helpers) h.join();
  return failure.take();
}

}  // namespace kivo
