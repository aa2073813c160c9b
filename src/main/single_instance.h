#pragma once
// One running program per user: the first start holds a lock file and
// listens on a Unix socket beside it; a later start finds the lock taken,
// hands its start over through the socket and ends.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct InstancePaths {
  std::filesystem::path lock;    // <dir>/com.kivo.plugin-manager.lock
  std::filesystem::path socket;  // <dir>/com.kivo.plugin-manager.sock
};

// The folder for both: $XDG_RUNTIME_DIR when set, else the per-user private
// temp folder; nothing (with the reason) when neither is usable.
std::optional<std::filesystem::path> instance_dir(std::string& error);
InstancePaths instance_paths(const std::filesystem::path& dir);

// What a second start hands over.
struct SecondStart {
  std::vector<std::string> args;
  std::string cwd;
};

class SingleInstance {
 public:
  enum class Role { Primary, Secondary, Failed };

  // Takes the lock (then listens: Primary) or finds it taken (Secondary).
  static SingleInstance acquire(const InstancePaths& paths);

  SingleInstance(SingleInstance&& other) noexcept;
  SingleInstance& operator=(SingleInstance&&) = delete;
  ~SingleInstance();

  Role role() const { return role_; }
  const std::string& error() const { return error_; }
  int listen_fd() const { return listen_fd_; }  // non-blocking; readable when a start arrives

  // Lets go of the socket and the lock (before a restart starts the next one).
  void release();

  // Primary: takes one waiting second start, if any.
  std::optional<SecondStart> accept_one();

  // Secondary: hands this start to the primary (retrying briefly while it
  // comes up). False with the reason when nobody answers.
  static bool hand_over(const InstancePaths& paths, const SecondStart& start, std::string& error);

 private:
  SingleInstance() = default;
  Role role_ = Role::Failed;
  std::string error_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  std::filesystem::path socket_path_;
};

}  // namespace kivo
