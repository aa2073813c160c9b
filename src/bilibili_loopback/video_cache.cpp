/*
 * Keeps `total_bytes` in step with the stored entries as videos come and go. A lookup stamps the
 * entry it hits, and an insertion evicts by those stamps, so both change the cache and need its
 * lock held.
 */
#include "bilibili_loopback/video_cache.h"

namespace kivo::loopback {
namespace {

std::uint64_t size_of(const CachedVideo& v) { return v.bytes ? v.bytes->size() : 0; }

void subtract(VideoCache& cache, std::uint64_t n) {
  cache.total_bytes = n > cache.total_bytes ? 0 : cache.total_bytes - n;
}

}  // namespace

std::optional<CachedVideo> get_cached_video(VideoCache& cache, const std::string& id) {
  auto it = cache.videos.find(id);
  if (it == cache.videos.end()) return std::nullopt;
  it->second.last_access = std::chrono::steady_clock::now();
  // The copy shares the bytes, so a reply can go on sending them after the entry is evicted.
  return it->second;
}

std::optional<CachedVideo> lookup_cached_video(VideoCacheLock::Guard& guard,
                                               const std::string& id) {
  auto found = get_cached_video(*guard, id);
  guard.unlock();
  return found;
}

void insert_cached_video(VideoCache& cache, std::string id, std::string bytes,
                         std::string content_type) {
  // The old entry's bytes leave the sum first, so replacing an id does not count it twice.
  if (auto it = cache.videos.find(id); it != cache.videos.end()) {
    subtract(cache, size_of(it->second));
    cache.videos.erase(it);
  }
  const std::uint64_t size = bytes.size();
  // The new size counts before it is stored: with 20 MiB held and 15 MiB arriving, entries go
  // until at most 17 MiB remain.
  while (cache.total_bytes + size > hub_video_limit && !cache.videos.empty()) {
    auto victim = cache.videos.begin();
    for (auto it = cache.videos.begin(); it != cache.videos.end(); ++it) {
      if (it->second.last_access < victim->second.last_access) victim = it;
    }
    subtract(cache, size_of(victim->second));
    cache.videos.erase(victim);
  }
  cache.total_bytes += size;
  cache.videos[std::move(id)] =
      CachedVideo{std::move(content_type), std::make_shared<const std::string>(std::move(bytes)),
                  std::chrono::steady_clock::now()};
}

void clear_video_cache(VideoCache& cache) {
  cache.videos.clear();
  cache.total_bytes = 0;
}

}  // namespace kivo::loopback
