/*
 * Registers one asynchronous command that takes the text argument videoUrl and the shared loopback
 * state, and turns a null state into a failed outcome before the preparation would dereference it.
 */
#include "bilibili_loopback/command_rows.h"

#include "bilibili_loopback/loopback_state.h"
#include "bilibili_loopback/video_preparation.h"

namespace kivo {

std::vector<CommandRow> loopback_command_rows() {
  using namespace args;
  return {
      async_command(
          "prepare_bilibili_video",
          [](const std::string& video_url, const std::shared_ptr<loopback::LoopbackState>& state) {
            if (!state) return Outcome<std::string>::fail("video loopback is not running");
            return loopback::prepare_bilibili_video(video_url, *state);
          },
          Text{"videoUrl"}, Loopback{}),
  };
}

}  // namespace kivo
