#pragma once
// The local HTTP API's sockets: the listener on 127.0.0.1, the accept loop
// that serves one request at a time, and the one response per connection.
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace kivo {

// The fixed port, unless $KIVO_LOCAL_API_PORT names another (tests run in
// parallel and must not share it).
std::uint16_t local_api_port();

// A TCP listener on 127.0.0.1:port (backlog 128), or -1 with `error` set.
int bind_local_api(std::uint16_t port, std::error_code& error);

// Answers requests one after the other, in the order their connections came,
// each once its request has arrived; a connection silent for 2 s is
// answered "empty request". Returns when the listener has failed or been
// shut down (shutdown(2)). The caller closes the listener.
void sd_api_accept_loop(int listener);

// One receive (at most 4096 bytes), one answer; the caller closes. Whether
// the peer may have sent bytes that were not read (a full buffer, or a
// receive that failed).
bool handle_sd_api_request(int connection);

// Head, then body; the first send error, if any. The caller closes the
// connection.
std::error_code write_json_response(int connection, std::uint16_t status, std::string_view body);

}  // namespace kivo
