#pragma once
// The in-memory store of prepared videos, keyed by BV id, kept within a byte
// budget by evicting the least recently used entry.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "bilibili_loopback/poison_mutex.h"

namespace kivo::loopback {

// The largest video we download, and the cache's byte budget (32 MiB).
inline constexpr std::uint64_t hub_video_limit = 33554432;

using VideoBytes = std::shared_ptr<const std::string>;  // the whole media file

struct CachedVideo {
  std::string content_type;
  VideoBytes bytes;  // shared with the cache entry; replies send from it
  std::chrono::steady_clock::time_point last_access;
};

struct VideoCache {
  std::unordered_map<std::string, CachedVideo> videos;
  std::uint64_t total_bytes = 0;
};

using VideoCacheLock = PoisonMutex<VideoCache>;

// The request handler's lookup: takes over the held (unpoisoned) lock and
// releases it before returning, hit or miss.
std::optional<CachedVideo> lookup_cached_video(VideoCacheLock::Guard& guard, const std::string& id);

// The preparation's lookup and insertion; the caller holds the lock.
std::optional<CachedVideo> get_cached_video(VideoCache& cache, const std::string& id);
void insert_cached_video(VideoCache& cache, std::string id, std::string bytes,
                         std::string content_type);

void clear_video_cache(VideoCache& cache);

}  // namespace kivo::loopback
