#pragma once
// The local HTTP API's answer to one received request: parsing, the token
// check, the hotkey route and the /api routes.
#include <cstdint>
#include <string>
#include <string_view>

namespace kivo {

struct ApiResponse {
  std::uint16_t status;
  std::string body;
};

// `received` is what one receive delivered (not empty).
ApiResponse answer_local_api_request(std::string_view received);

// "OK", "Bad Request", ... for the statuses the API sends.
std::string_view reason_phrase(std::uint16_t status);

}  // namespace kivo
