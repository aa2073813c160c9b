#pragma once
// The video loopback's media server on 127.0.0.1: started first at start-up,
// stopped at exit.
#include <memory>

#include "bilibili_loopback/loopback_settings.h"
#include "core/reply.h"

namespace kivo::loopback {

class LoopbackState;

// Fills `n` bytes; succeeds when it returns 1 (OpenSSL's RAND_bytes).
using RandomSource = int (*)(unsigned char* out, int n);

// Binds a free port of 127.0.0.1, makes the access token, builds the video
// service's client and starts the first request thread, which accepts and
// serves connections and starts the others. Prints the listening line.
Outcome<std::shared_ptr<LoopbackState>> start_video_loopback();
Outcome<std::shared_ptr<LoopbackState>> start_video_loopback(const LoopbackSettings& settings,
                                                             RandomSource random = nullptr);

// Marks the state stopping, empties the cache and wakes a waiting request
// thread. Never fails; waits for nothing.
void stop_video_loopback(LoopbackState& state);

// The first request thread's body: accepts and serves connections on the
// listener (a blocking socket whose receive time-out bounds each wait in
// accept) together with the threads it starts, until the state stops or
// accept fails for good. Then the listener stops listening at once; it is
// closed when the last of these threads lets go of it.
void run_loopback_accept_loop(int listener, std::shared_ptr<LoopbackState> state);

}  // namespace kivo::loopback
