#pragma once
// What a command gets when its table row asks for the application handle:
// the running shell's services, or a test double.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/download_claims.h"
#include "core/json.h"

namespace kivo {

class App {
 public:
  virtual ~App() = default;

  // Sends an event to every page of every window. Fire-and-forget.
  virtual void emit_all(std::string_view event, const Json& payload) = 0;

  // Runs work on the GUI thread (window operations, drags). Fire-and-forget.
  virtual void run_on_main(std::function<void()> work) = 0;

  // The per-application roaming data folder named by the identifier.
  virtual std::filesystem::path app_data_dir() const = 0;

  // Asks the user, in a native dialog the page cannot answer, whether `path`
  // becomes the install root of `kind`; blocks until answered. Without a
  // way to ask, nothing is confirmed.
  virtual bool confirm_install_root(const std::string& kind, const std::string& path) {
    (void)kind;
    (void)path;
    return false;
  }

  // The downloads in progress, shared by every window's page.
  DownloadClaims& download_claims() { return download_claims_; }

 private:
  DownloadClaims download_claims_;
};

// The per-application data folder on Linux: $XDG_DATA_HOME (else
// ~/.local/share) joined with the identifier.
std::filesystem::path default_app_data_dir();

}  // namespace kivo
