#pragma once
// A new version of a file, written beside it and put in its place in one
// step: the bytes go to a hidden temporary file in the same folder, and
// commit() gives it the old file's permissions, flushes it to disk and
// renames it over the old one (then flushes the folder). Until then the old
// file is untouched; a staging that is not committed is removed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace kivo::updater {

class StagedReplacement {
 public:
  // Creates the temporary file beside `target`, which must exist; nullptr and
  // `error` filled when the folder refuses it.
  static std::unique_ptr<StagedReplacement> create(const std::filesystem::path& target,
                                                   std::string& error);
  ~StagedReplacement();
  StagedReplacement(const StagedReplacement&) = delete;
  StagedReplacement& operator=(const StagedReplacement&) = delete;

  bool write(const void* data, std::size_t size, std::string& error);
  std::uint64_t size() const { return written_; }
  const std::filesystem::path& staged_path() const { return temp_; }
  const std::filesystem::path& target() const { return target_; }

  // Ends the writing (flushed and closed) so the staged bytes can be checked.
  bool finish(std::string& error);
  // Puts the staged file in the target's place; empty on success.
  std::string commit();

 private:
  StagedReplacement(std::filesystem::path target, std::filesystem::path temp, int fd);

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  std::uint64_t written_ = 0;
  bool committed_ = false;
};

// Start-up: removes the staging files that updates killed before their
// commit left beside `target`; the number removed.
std::size_t remove_abandoned_stagings(const std::filesystem::path& target);

}  // namespace kivo::updater
