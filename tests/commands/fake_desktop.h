#pragma once
// A desktop for the test process: XDG folders in a temp folder, a file
// manager that records each folder it is asked to show, and the trash.
// GIO reads these folders once per process, so this is set up once.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace kivo::test {

class FakeDesktop {
 public:
  static FakeDesktop& get() {
    static FakeDesktop desktop;
    return desktop;
  }

  std::filesystem::path trash_files() const { return dir_ / "data/Trash/files"; }

  // The folders shown since the last call, sorted (each launch runs on its
  // own, so they arrive in any order). Waits until `count` have arrived.
  std::vector<std::string> shown(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> lines;
    for (;;) {
      lines.clear();
      std::istringstream in(read_file(log_));
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= count || std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::filesystem::remove(log_);
    std::sort(lines.begin(), lines.end());
    return lines;
  }

 private:
  FakeDesktop() : log_(dir_ / "shown.log") {
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "data/applications");
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "system");
    const fs::path script = dir_ / "file-manager.sh";
    write_file(script, "#!/bin/sh\nfor f in \"$@\"; do printf '%s\\n' \"$f\" >> '" +
                           log_.string() + "'; done\n");
    fs::permissions(script, fs::perms::owner_all);
    write_file(dir_ / "data/applications/kivo-test-files.desktop",
               "[Desktop Entry]\nType=Application\nName=Files\nExec=" + script.string() +
                   " %F\nMimeType=inode/directory;\n");
    write_file(dir_ / "config/mimeapps.list",
               "[Default Applications]\ninode/directory=kivo-test-files.desktop\n");
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir_ / "system").c_str(), 1);
  }

  TempDir dir_;
  std::filesystem::path log_;
};

}  // namespace kivo::test
