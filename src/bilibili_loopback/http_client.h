#pragma once
// The video service's HTTP client: libcurl with TLS always verified, HTTP/2
// where the server offers it, https only and no redirects followed (a
// redirect could lead around the https and allowed-domain checks).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bilibili_loopback/loopback_settings.h"

namespace kivo::loopback {

struct HttpResponse {
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // the final block, values trimmed
  std::optional<std::uint64_t> content_length;
  std::string body;            // what was kept of the body
  std::uint64_t received = 0;  // body bytes that arrived, kept or not

  // The first header of that name (ASCII case-insensitive).
  const std::string* header(std::string_view name) const;
};

// How much of a body to read.
struct BodyPlan {
  enum Mode { skip, capped, up_to } mode = skip;
  // capped: more than `limit` bytes fails the body read.
  // up_to: reading stops once more than `limit` bytes arrived; `received`
  //        tells the caller by how much.
  std::uint64_t limit = 0;
  // Read the body only for these statuses (others are dropped unread).
  bool (*wanted)(long status) = nullptr;
};

// A GET request, built but not sent.
struct HttpRequest {
  std::string url;
  std::vector<std::string> headers;  // "Name: value" lines
};

struct FetchResult {
  enum Kind { ok, no_response, body_failed } kind = ok;
  HttpResponse response;  // headers are complete unless kind is no_response
  std::string error;      // the client's own text
};

class HttpClient {
 public:
  // Builds the client; nullptr and `error` filled when libcurl cannot.
  static std::unique_ptr<HttpClient> create(const LoopbackSettings& settings, std::string& error);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  static constexpr std::string_view user_agent =
      "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 KIVO/1.0";

  // Sends one GET request.
  FetchResult get(const HttpRequest& request, const BodyPlan& plan) const;

  const LoopbackSettings& settings() const { return settings_; }

 private:
  struct Shared;
  HttpClient(LoopbackSettings settings, std::unique_ptr<Shared> shared);
  LoopbackSettings settings_;
  std::unique_ptr<Shared> shared_;
};

}  // namespace kivo::loopback
