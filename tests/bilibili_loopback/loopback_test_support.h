#pragma once
// Helpers of the video loopback tests: raw sockets against the media server,
// and the stand-in video site (tests/fakes/video-site) started per test.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bilibili_loopback/http_client.h"
#include "bilibili_loopback/loopback_settings.h"
#include "core/json.h"
#include "support/test_support.h"

extern char** environ;

namespace kivo::loopback::test {

inline int connect_loopback(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

inline std::string read_to_end(int fd) {
  std::string out;
  char buffer[65536];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) out.append(buffer, n);
  return out;
}

// Sends the bytes as they are and returns everything the server answered
// until it closed the connection.
inline std::string round_trip(std::uint16_t port, const std::string& request) {
  const int fd = connect_loopback(port);
  if (fd < 0) throw std::runtime_error("connect failed");
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply = read_to_end(fd);
  close(fd);
  return reply;
}

// The byte pattern of every video the stand-in site serves.
inline std::string video_bytes(std::size_t size) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + (i >> 9)) & 0xff);
  return out;
}

inline std::filesystem::path source_dir() {
  if (const char* dir = std::getenv("KIVO_SOURCE_DIR")) return dir;
  // Run by hand: the checkout is the nearest folder above that holds the site.
  for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / "tests/fakes/video-site")) return dir;
    if (dir == dir.parent_path()) break;
  }
  return {};
}

// The stand-in video site on a free port, with a CA made for this run and
// trusted only through the settings it hands out.
class FakeVideoSite {
 public:
  FakeVideoSite() {
    const auto site = source_dir() / "tests/fakes/video-site";
    const std::string certs =
        "bash '" + (site / "make-certs.sh").string() + "' '" + dir_.path().string() + "'";
    if (std::system(certs.c_str()) != 0) throw std::runtime_error("make-certs.sh failed");
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string script = (site / "server.mjs").string();
    const std::string key = (dir_ / "site.key").string();
    const std::string cert = (dir_ / "site.pem").string();
    char* argv[] = {const_cast<char*>("node"), const_cast<char*>(script.c_str()),
                    const_cast<char*>(key.c_str()), const_cast<char*>(cert.c_str()), nullptr};
    const int rc = posix_spawnp(&pid_, "node", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) throw std::runtime_error("could not start node");
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    try {
      port_ = Json::parse(line).at("port").get<int>();
    } catch (const Json::exception&) {
      stop();
      throw std::runtime_error("the stand-in site did not start: " + line);
    }
  }
  ~FakeVideoSite() { stop(); }
  FakeVideoSite(const FakeVideoSite&) = delete;
  FakeVideoSite& operator=(const FakeVideoSite&) = delete;

  int port() const { return port_; }

  LoopbackSettings settings() const {
    LoopbackSettings s;
    const std::string port = std::to_string(port_);
    s.video_api_origin = "https://api.kivo-video.test:" + port;
    s.video_site_origin = "https://www.kivo-video.test";
    s.allowed_media_domain = "media.kivo-video.test";
    s.total_timeout = std::chrono::seconds(10);  // generous: CI machines can be busy
    s.ca_file = (dir_ / "ca.pem").string();
    for (const char* host :
         {"api.kivo-video.test", "cn1.media.kivo-video.test", "cdn.elsewhere.test"}) {
      s.resolve.push_back(std::string(host) + ":" + port + ":127.0.0.1");
    }
    return s;
  }

  // Every request the site received so far, oldest first.
  Json requests() const {
    std::string error;
    auto client = HttpClient::create(settings(), error);
    auto r = client->get({settings().video_api_origin + "/__log", {}},
                         BodyPlan{BodyPlan::capped, 1 << 24, nullptr});
    return Json::parse(r.response.body);
  }

  // The requests that named this BV id.
  Json requests_for(const std::string& id) const {
    Json out = Json::array();
    for (const auto& r : requests()) {
      if (r["bvid"] == id) out.push_back(r);
    }
    return out;
  }

 private:
  void stop() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  kivo::test::TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace kivo::loopback::test
