// Serves the local HTTP API on a free loopback port, with a fixed token in a
// private KORVA+ folder. Prints "<port> <token>", then serves until standard
// input closes.
//
//   local_api_bench_server <data folder>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "node/local_api_server.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: local_api_bench_server <data folder>\n";
    return 2;
  }
  ::setenv("APPDATA", argv[1], 1);
  const std::string token = "bench-token-0123456789abcdefghijklmnopqrstu";
  std::filesystem::create_directories(std::filesystem::path(argv[1]) / "KORVA+");
  std::ofstream(std::filesystem::path(argv[1]) / "KORVA+" / "api_token") << token;

  std::error_code error;
  const int listener = kivo::bind_local_api(0, error);
  if (listener < 0) {
    std::cerr << "bind failed: " << error.message() << "\n";
    return 1;
  }
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  std::thread(kivo::sd_api_accept_loop, listener).detach();
  std::cout << ntohs(addr.sin_port) << " " << token << std::endl;
  std::string ignored;
  while (std::getline(std::cin, ignored)) {
  }
  return 0;
}
