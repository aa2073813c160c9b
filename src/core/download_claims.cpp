/*
 * Keeps the table of running downloads, in which a key and a file name each belong to one claim at
 * a time. A claim enters through claim(), is looked up by id or file name as a copy, and leaves
 * through release() or with its page. One mutex guards it all, and it stays locked while the
 * caller's `exists` runs, so a slow check holds up other calls.
 */
#include "core/download_claims.h"

namespace kivo {
namespace {

// "pack.zip" -> {"pack", ".zip"}; the download name rules end every name in
// ".zip" or ".kivopkg", kept so the package's kind still shows.
std::pair<std::string, std::string> split_extension(const std::string& file) {
  for (const char* ext : {".kivopkg", ".zip"}) {
    const std::string e(ext);
    // The strict comparison keeps a bare ".zip" whole as the stem instead of leaving it empty.
    if (file.size() > e.size() && file.compare(file.size() - e.size(), e.size(), e) == 0)
      return {file.substr(0, file.size() - e.size()), e};
  }
  return {file, ""};
}

}  // namespace

// The caller must already hold the mutex. For "pack.zip" it tries "pack~1.zip", then "pack~2.zip",
// until neither a claim nor `exists` has the name.
std::string DownloadClaims::free_name_locked(const std::string& file,
                                             const std::function<bool(const std::string&)>& exists) const {
  const auto [stem, ext] = split_extension(file);
  for (std::uint64_t n = 1;; ++n) {
    std::string name = stem + "~" + std::to_string(n) + ext;
    bool held = false;
    for (const auto& [id, c] : claims_) held = held || c.file == name;
    if (!held && !exists(name)) return name;
  }
}

std::variant<DownloadClaim, DownloadBusy> DownloadClaims::claim(
    const std::string& key, const std::string& file, std::uint64_t page,
    const std::function<bool(const std::string&)>& exists) {
  std::lock_guard lock(mutex_);
  // A call sent before its page went away arrives too late to hold anything.
  if (gone_pages_.count(page)) return DownloadBusy{true};
  bool file_held = false;
  for (const auto& [id, c] : claims_) {
    if (c.key == key) return DownloadBusy{c.page == page};
    // Noted without leaving the loop, since a later claim may still hold the same key, which
    // refuses the call outright.
    file_held = file_held || c.file == file;
  }
  // Only a name held by another claim is changed; `exists` is not asked about the requested name
  // itself.
  DownloadClaim c{"dl-" + std::to_string(++issued_), key, file_held ? free_name_locked(file, exists) : file, page};
  claims_.emplace(c.id, c);
  return c;
}

std::optional<DownloadClaim> DownloadClaims::find(const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto it = claims_.find(id);
  if (it == claims_.end()) return std::nullopt;
  return it->second;
}

std::optional<DownloadClaim> DownloadClaims::holder(const std::string& file) const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, c] : claims_)
    if (c.file == file) return c;
  return std::nullopt;
}

std::string DownloadClaims::free_name_beside(const std::string& file,
                                             const std::function<bool(const std::string&)>& exists) const {
  std::lock_guard lock(mutex_);
  return free_name_locked(file, exists);
}

void DownloadClaims::release(const std::string& id) {
  std::lock_guard lock(mutex_);
  // An unknown id erases nothing, so a release after page_gone has no effect.
  claims_.erase(id);
}

void DownloadClaims::page_gone(std::uint64_t page) {
  std::lock_guard lock(mutex_);
  gone_pages_.insert(page);
  std::erase_if(claims_, [page](const auto& entry) { return entry.second.page == page; });
}

}  // namespace kivo
