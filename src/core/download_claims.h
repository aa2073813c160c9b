#pragma once
// Who is writing which file of the downloads folder. The main window and a
// popout are separate pages that may start the same package's download at
// once: a package has at most one download at a time, and a file at most
// one writer. A claim is held by one page until its download ends or the
// page goes away (reloaded, its process ended, its window closed).
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace kivo {

struct DownloadClaim {
  std::string id;
  std::string key;   // the package's download id
  std::string file;  // a file name in the downloads folder
  std::uint64_t page = 0;
};

// A claim refused because the package is being downloaded already.
struct DownloadBusy {
  bool same_page = false;
};

class DownloadClaims {
 public:
  // Claims `file` for the download `key` by `page`. Another download holding
  // `file` leaves this one a file of its own: the first "<stem>~<n><ext>"
  // that no claim holds and `exists` says is free ("~" never survives the
  // download name rules, so no package asks for those names).
  std::variant<DownloadClaim, DownloadBusy> claim(const std::string& key, const std::string& file,
                                                  std::uint64_t page,
                                                  const std::function<bool(const std::string&)>& exists);

  std::optional<DownloadClaim> find(const std::string& id) const;
  // The claim holding `file`, if any.
  std::optional<DownloadClaim> holder(const std::string& file) const;
  // A free "<stem>~<n><ext>" beside `file` (for setting a whole download
  // aside under a name no later claim will be given).
  std::string free_name_beside(const std::string& file,
                               const std::function<bool(const std::string&)>& exists) const;
  void release(const std::string& id);
  // The page is gone: its claims end, and a call of it still on its way
  // claims nothing.
  void page_gone(std::uint64_t page);

 private:
  std::string free_name_locked(const std::string& file,
                               const std::function<bool(const std::string&)>& exists) const;

  mutable std::mutex mutex_;
  std::map<std::string, DownloadClaim> claims_;  // by id
  std::set<std::uint64_t> gone_pages_;
  std::uint64_t issued_ = 0;
};

}  // namespace kivo
