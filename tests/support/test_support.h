#pragma once
// Helpers shared by the native tests.
#include <filesystem>
#include <mutex>
#include <optional>
#include <signal.h>
#include <sys/resource.h>
#include <string>
#include <utility>
#include <vector>

#include "core/app.h"
#include "core/command_args.h"
#include "core/reply.h"

namespace kivo::test {

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Sets (or, with nullopt, unsets) an environment variable for a scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Makes a folder one that the guarded file commands may change (it stands
// in as the grading application's OFX folder) for a scope.
class ScopedFilePlace : public ScopedEnv {
 public:
  explicit ScopedFilePlace(const std::filesystem::path& folder)
      : ScopedEnv("KIVO_OFX_PLUGINS_DIR", folder.string()) {}
};

// Caps the size of the files this process writes (RLIMIT_FSIZE) for a scope,
// so a write past it fails with "File too large" as on a full disk. SIGXFSZ
// is ignored meanwhile.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit old_limit_{};
  struct sigaction old_action_{};
};

// Records events; runs main-thread work inline.
class FakeApp : public App {
 public:
  explicit FakeApp(std::filesystem::path data_dir = {}) : data_dir_(std::move(data_dir)) {}
  void emit_all(std::string_view event, const Json& payload) override;
  void run_on_main(std::function<void()> work) override { work(); }
  std::filesystem::path app_data_dir() const override { return data_dir_; }
  // The user's answer to an install root's confirmation; the roots asked about.
  bool confirm_install_root(const std::string& kind, const std::string& path) override {
    std::lock_guard lock(mutex_);
    asked_roots.push_back(kind + " " + path);
    return root_answer;
  }
  bool root_answer = false;
  std::vector<std::string> asked_roots;

  std::vector<std::pair<std::string, Json>> events() const;

 private:
  std::filesystem::path data_dir_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Json>> events_;
};

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& content);

// Runs one command of the full table with the given JSON arguments.
Reply call_command(const std::string& name, const Json& args, App* app = nullptr);

}  // namespace kivo::test
