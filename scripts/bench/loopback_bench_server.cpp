// Starts the video loopback with one cached 32 MiB video and writes the same
// bytes to the given file, so another server can serve them for comparison.
// Prints the video's media address, then serves until standard input closes.
//
//   loopback_bench_server <file>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "bilibili_loopback/loopback_server.h"
#include "bilibili_loopback/loopback_state.h"

int main(int argc, char** argv) {
  using namespace kivo::loopback;
  if (argc != 2) {
    std::cerr << "usage: loopback_bench_server <file>\n";
    return 2;
  }
  auto started = start_video_loopback(default_loopback_settings());
  if (!started.ok) {
    std::cerr << started.error << "\n";
    return 1;
  }
  auto& state = *started.value;
  std::string video(hub_video_limit, '\0');
  for (std::size_t i = 0; i < video.size(); ++i)
    video[i] = static_cast<char>((i * 7 + (i >> 9)) & 0xff);
  std::ofstream(argv[1], std::ios::binary) << video;
  const std::string id = "BVbench00032";
  insert_cached_video(*state.cache.lock(), id, std::move(video), "video/mp4");
  std::cout << "http://127.0.0.1:" << state.port << "/media/" << id
            << "?token=" << state.access_token << std::endl;
  std::string ignored;
  while (std::getline(std::cin, ignored)) {
  }
  stop_video_loopback(state);
  return 0;
}
