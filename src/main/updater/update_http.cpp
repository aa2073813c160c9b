/*
 * Fetches release data over HTTP with libcurl. Both public fetches fill a Transfer with a size cap
 * and a sink, then hand it to run, which checks the URL, sets up a handle and blocks until the
 * transfer ends. During that call libcurl passes each piece of the body to on_body, which checks
 * status and size before the sink gets the bytes. Errors travel back as text, and an empty string
 * means success.
 */
#include "main/updater/update_http.h"

#include <curl/curl.h>

#include <memory>

#include "main/updater/staged_replacement.h"

namespace kivo::updater {
namespace {

using CurlPtr = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

constexpr const char* kUserAgent = "kivotek-updater/1.0";

// The state one request shares between run and on_body. The curl pointer is borrowed from the
// handle run owns, so it must not be used once run has returned.
struct Transfer {
  CURL* curl = nullptr;
  std::uint64_t cap = 0;
  std::uint64_t received = 0;
  long status = 0;
  bool started = false;
  std::string error;  // why the write callback stopped the transfer
  std::function<bool(const char*, std::size_t, std::string&)> sink;
  const DownloadEvents* events = nullptr;
};

// libcurl aborts the transfer when this returns anything but the number of bytes it was given, so
// each `return 0` for a non-empty piece is a deliberate stop. The reason is left in t.error or
// t.status for run to report.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (!t.started) {
    t.started = true;
    // The headers are in by the first piece of body, so status and length can be read here, once
    // per transfer.
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &t.status);
    if (t.status != 200) return 0;  // the body of an error page is not wanted
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // The length stays negative when the server announces none. An announced length over the cap
    // ends the transfer before the sink has received a byte.
    if (length >= 0 && std::uint64_t(length) > t.cap) {
      t.error = "the download is larger than the limit of " + std::to_string(t.cap) + " bytes";
      return 0;
    }
    if (t.events && t.events->started)
      t.events->started(length >= 0 ? std::optional<std::uint64_t>(std::uint64_t(length))
                                    : std::nullopt);
  }
  // Counts what really arrives, which also bounds a reply without an announced length. A total
  // equal to the cap passes: with a cap of 1000 and 900 received, 100 more bytes are taken and 101
  // are refused.
  if (t.received + n > t.cap) {
    t.error = "the download is larger than the limit of " + std::to_string(t.cap) + " bytes";
    return 0;
  }
  // Bytes are counted and reported only after the sink has accepted them.
  if (!t.sink(data, n, t.error)) return 0;
  t.received += n;
  if (t.events && t.events->progress) t.events->progress(n);
  return n;
}

std::string run(const std::string& url, const HttpPolicy& policy, Transfer& t) {
  if (auto refusal = url_refusal(url, policy); !refusal.empty()) return refusal;
  CurlPtr curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return "the HTTP client could not start";
  t.curl = curl.get();
  char message[CURL_ERROR_SIZE] = {0};
  const char* protocols = policy.allow_http ? "http,https" : "https";
  curl_easy_setopt(t.curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(t.curl, CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects get the same scheme list as the first URL; otherwise an https address could lead on
  // to plain http.
  curl_easy_setopt(t.curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(t.curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(t.curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(t.curl, CURLOPT_USERAGENT, kUserAgent);
  // Keeps libcurl from using signals, which are unsuited to a program with several threads.
  curl_easy_setopt(t.curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(t.curl, CURLOPT_CONNECTTIMEOUT, 20L);
  // A stalled transfer (under 1 byte/s for 60 s) fails instead of hanging.
  curl_easy_setopt(t.curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(t.curl, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(t.curl, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(t.curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(t.curl, CURLOPT_WRITEDATA, &t);
  const CURLcode code = curl_easy_perform(t.curl);
  // on_body never ran if the reply had no body, as with an empty 404, so the status is still 0 and
  // is asked for here.
  if (t.status == 0) curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &t.status);
  // The order of these checks matters: a stop by on_body reaches this point as a mere write error
  // in `code`, so its own reason and then the HTTP status are reported first.
  if (!t.error.empty()) return t.error;
  if (t.status != 0 && t.status != 200)
    return "the update server answered HTTP " + std::to_string(t.status) + " for " + url;
  if (code == CURLE_PARTIAL_FILE) {
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return "the download of " + url + " ended early: " + std::to_string(t.received) + " of " +
           std::to_string(length) + " bytes arrived";
  }
  // The buffer starts zeroed, so an empty first character means libcurl wrote no detail and the
  // general text for the code is used.
  if (code != CURLE_OK)
    return "cannot reach " + url + ": " + (message[0] ? message : curl_easy_strerror(code));
  return {};
}

}  // namespace

std::string url_refusal(const std::string& url, const HttpPolicy& policy) {
  if (url.starts_with("https://")) return {};
  if (policy.allow_http && url.starts_with("http://")) return {};
  return "refusing " + url + ": updates are only fetched over https";
}

// The body is gathered in memory, bounded by max_manifest_bytes, and what had arrived is dropped
// when the transfer fails.
Outcome<std::string> fetch_text(const std::string& url, const HttpPolicy& policy) {
  Transfer t;
  std::string body;
  t.cap = policy.max_manifest_bytes;
  t.sink = [&body](const char* data, std::size_t n, std::string&) {
    body.append(data, n);
    return true;
  };
  if (auto error = run(url, policy, t); !error.empty()) return Outcome<std::string>::fail(error);
  return body;
}

// Chunks go to `target` as they arrive, so after a failure it may already hold part of the
// artifact. The references kept in `t` stay valid because run blocks until the transfer is over.
std::string download_into(const std::string& url, const HttpPolicy& policy,
                          StagedReplacement& target, const DownloadEvents& events) {
  Transfer t;
  t.cap = policy.max_artifact_bytes;
  t.events = &events;
  t.sink = [&target](const char* data, std::size_t n, std::string& error) {
    return target.write(data, n, error);
  };
  return run(url, policy, t);
}

}  // namespace kivo::updater
