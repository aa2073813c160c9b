#pragma once
// The one process-wide state of the video loopback, shared by handle between
// the shell, the accept thread, every request thread and every preparation.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "bilibili_loopback/http_client.h"
#include "bilibili_loopback/video_cache.h"

namespace kivo::loopback {

struct PreparationCell;

class LoopbackState {
 public:
  LoopbackState(std::string access_token, std::uint16_t port, std::unique_ptr<HttpClient> client)
      : access_token(std::move(access_token)), port(port), http_client(std::move(client)) {}

  const std::string access_token;  // 64 lower-case hex digits; never logged
  const std::uint16_t port;
  std::atomic<bool> shutdown{false};
  VideoCacheLock cache;
  // Preparations under way, one per BV id. Never held with `cache`.
  std::mutex in_flight_lock;
  std::unordered_map<std::string, std::shared_ptr<PreparationCell>> in_flight;
  const std::unique_ptr<HttpClient> http_client;
};

}  // namespace kivo::loopback
