#pragma once
// prepare_bilibili_video: a video page address in, a loopback media address
// out, after the whole video was downloaded into the cache once.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "core/reply.h"

namespace kivo::loopback {

class LoopbackState;

// Where overlapping calls for one BV id meet: one runs, all share the outcome.
struct PreparationCell {
  std::mutex mutex;
  std::condition_variable settled;
  bool running = false;  // the permit is taken
  bool done = false;
  std::optional<std::string> error;  // the outcome once done: nullopt is success
};

Outcome<std::string> prepare_bilibili_video(const std::string& video_url, LoopbackState& state);

// The preparation itself, run by one caller per cell; nullopt on success.
std::optional<std::string> resolve_and_prewarm(const std::string& id, LoopbackState& state);

}  // namespace kivo::loopback
