/*
 * Exercises a video cache bounded by total bytes and the lock that guards it. Inserting adds an
 * entry and evicts by oldest access until the total fits hub_video_limit, 32 MiB by the sums used
 * here, while a successful get renews the entry's stamp. The eviction tests work on a bare
 * VideoCache from one thread; the last two go through VideoCacheLock, whose guard gives access to
 * the cache.
 */
#include "bilibili_loopback/video_cache.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace kivo::loopback {
namespace {

constexpr std::size_t MiB = 1024 * 1024;

// Inserts in order, with distinct, increasing access stamps.
void insert(VideoCache& cache, const std::string& id, std::size_t size) {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  insert_cached_video(cache, id, std::string(size, 'v'), "video/mp4");
}

void touch(VideoCache& cache, const std::string& id) {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(get_cached_video(cache, id));
}

// 10 + 20 + 3 = 33 MiB is one over the limit, so the oldest entry goes and 23 MiB stay.
TEST(VideoCache, EvictsTheLeastRecentlyUsedFirst) {
  VideoCache cache;
  insert(cache, "BVaaaaaaaaaa", 10 * MiB);
  insert(cache, "BVbbbbbbbbbb", 20 * MiB);
  insert(cache, "BVcccccccccc", 3 * MiB);
  EXPECT_FALSE(cache.videos.contains("BVaaaaaaaaaa"));
  EXPECT_EQ(cache.total_bytes, 23 * MiB);

  VideoCache touched;
  insert(touched, "BVaaaaaaaaaa", 10 * MiB);
  insert(touched, "BVbbbbbbbbbb", 20 * MiB);
  // The access makes the 20 MiB entry the oldest, so that one is evicted and 10 + 3 = 13 MiB
  // remain.
  touch(touched, "BVaaaaaaaaaa");
  insert(touched, "BVcccccccccc", 3 * MiB);
  EXPECT_FALSE(touched.videos.contains("BVbbbbbbbbbb"));
  EXPECT_EQ(touched.total_bytes, 13 * MiB);
}

TEST(VideoCache, ABudgetFilledExactlyEvictsNothing) {
  VideoCache cache;
  insert(cache, "BVaaaaaaaaaa", 20 * MiB);
  insert(cache, "BVbbbbbbbbbb", 12 * MiB);
  EXPECT_EQ(cache.videos.size(), 2u);
  EXPECT_EQ(cache.total_bytes, hub_video_limit);
}

// Counting the old copy as well would give 40 MiB; it has to leave the total before the limit is
// tested.
TEST(VideoCache, ReinsertingAnIdReplacesItBeforeTheEvictionTest) {
  VideoCache cache;
  insert(cache, "BVaaaaaaaaaa", 20 * MiB);
  insert(cache, "BVaaaaaaaaaa", 20 * MiB);
  EXPECT_EQ(cache.videos.size(), 1u);
  EXPECT_EQ(cache.total_bytes, 20 * MiB);
}

// The new entry is never its own victim: 33 MiB exceed the limit even alone, yet it is kept.
TEST(VideoCache, AnOversizedVideoEvictsEverythingAndStaysAlone) {
  VideoCache cache;
  insert(cache, "BVaaaaaaaaaa", 1 * MiB);
  insert(cache, "BVbbbbbbbbbb", 2 * MiB);
  insert(cache, "BVcccccccccc", 33 * MiB);
  EXPECT_EQ(cache.videos.size(), 1u);
  EXPECT_EQ(cache.total_bytes, 33 * MiB);
}

TEST(VideoCache, LookupsMatchCaseAndMissesChangeNothing) {
  VideoCache cache;
  insert(cache, "BVaaaaaaaaaa", 10);
  const auto stamp = cache.videos.at("BVaaaaaaaaaa").last_access;
  EXPECT_FALSE(get_cached_video(cache, "BVAAAAAAAAAA"));
  EXPECT_EQ(cache.videos.at("BVaaaaaaaaaa").last_access, stamp);
}

TEST(VideoCache, AnEvictedBufferLivesOnWithItsHolder) {
  VideoCache cache;
  insert(cache, "BVaaaaaaaaaa", 30 * MiB);
  const auto held = get_cached_video(cache, "BVaaaaaaaaaa");
  // 30 + 10 MiB exceed the limit, so the cache drops the entry while `held` still refers to its
  // bytes.
  insert(cache, "BVbbbbbbbbbb", 10 * MiB);
  ASSERT_FALSE(cache.videos.contains("BVaaaaaaaaaa"));
  EXPECT_EQ(held->bytes->size(), 30 * MiB);
}

TEST(VideoCache, TheLookupReleasesTheLockItWasHanded) {
  VideoCacheLock lock;
  insert_cached_video(*lock.lock(), "BVaaaaaaaaaa", "abc", "video/webm");
  // One id that hits and one that misses: both paths must release the lock while `guard` is still
  // in scope.
  for (const char* id : {"BVaaaaaaaaaa", "BVzzzzzzzzzz"}) {
    auto guard = lock.lock();
    lookup_cached_video(guard, id);
    std::thread other([&] { lock.lock(); });  // would deadlock if still held
    other.join();
  }
}

TEST(VideoCache, AHolderLeavingByAnExceptionPoisonsTheLock) {
  VideoCacheLock lock;
  // This temporary guard is gone at the end of the statement, so the next lock() can proceed, and
  // a normal release does not poison.
  EXPECT_FALSE(lock.lock().poisoned());
  try {
    auto guard = lock.lock();
    throw std::runtime_error("boom");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(lock.lock().poisoned());
}

}  // namespace
}  // namespace kivo::loopback
