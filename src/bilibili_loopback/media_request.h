#pragma once
// One connection of the loopback media server: one request, one reply.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kivo::loopback {

class LoopbackState;

// Serves one request on the connection and closes it; reports nothing to
// the caller. Runs on the connection's own thread.
void handle_loopback_request(int connection, std::shared_ptr<LoopbackState> state);

// Each returns nullopt on success, else the first write error's text.
std::optional<std::string> write_plain_response(int connection, std::uint16_t status,
                                                std::string_view reason);
std::optional<std::string> write_range_not_satisfiable(int connection, std::uint64_t total);

}  // namespace kivo::loopback
