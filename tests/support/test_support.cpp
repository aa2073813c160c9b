/*
 * Gives tests a disposable surrounding: temporary folders, environment variables and a file size
 * limit that are put back when their guard objects end, plus file helpers and a way to run a
 * command by name. Commands go through the real command table and dispatcher, with a fake app
 * recording the events they emit.
 */
#include "test_support.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "main/command_dispatcher.h"
#include "main/command_table.h"

namespace kivo::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kivo-test-XXXXXX").string();
  // Replaces the X's in the buffer itself, so tmpl holds the real path afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken away its own access to the folder, which would block the removal. The
  // error_code forms keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied before the change, because the pointer from getenv may not survive setenv. An unset
  // variable leaves old_ empty and is unset again later.
  if (const char* v = std::getenv(name_.c_str())) old_ = v;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes) {
  struct sigaction ignore {};
  // By default SIGXFSZ ends the process; ignored, an oversized write fails with an error the code
  // under test can handle.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old_action_);
  ::getrlimit(RLIMIT_FSIZE, &old_limit_);
  rlimit capped = old_limit_;
  // Only the soft limit is lowered, so the destructor can raise it again without privileges.
  capped.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &capped) != 0) throw std::runtime_error("setrlimit failed");
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &old_limit_);
  ::sigaction(SIGXFSZ, &old_action_, nullptr);
}

void FakeApp::emit_all(std::string_view event, const Json& payload) {
  std::lock_guard lock(mutex_);
  events_.emplace_back(std::string(event), payload);
}

std::vector<std::pair<std::string, Json>> FakeApp::events() const {
  // Returns a copy made under the lock, so callers can examine it while other threads still emit.
  std::lock_guard lock(mutex_);
  return events_;
}

std::string read_file(const std::filesystem::path& p) {
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& p, const std::string& content) {
  // Replaces existing content; the parent folder has to exist already.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
}

Reply call_command(const std::string& name, const Json& args, App* app) {
  // Shared by all calls that pass no app, so its events add up; pass an own app to examine them.
  static FakeApp default_app;
  CommandDispatcher dispatcher(command_table(), app ? app : &default_app);
  CommandCall call{name, args, false, "main"};
  return dispatcher.run_now(call);
}

}  // namespace kivo::test
