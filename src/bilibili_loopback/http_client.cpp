/*
 * Performs HTTPS GET requests through libcurl, with the caller's BodyPlan deciding how much of the
 * body is kept. Each get uses its own easy handle and a Transfer on its stack, which the header
 * and write callbacks fill while curl_easy_perform runs. Afterwards get combines curl's result
 * code with the flags in Transfer, to tell a deliberate stop from a failure. DNS answers and TLS
 * sessions live in Shared, which create sets up and the client owns.
 */
#include "bilibili_loopback/http_client.h"

#include <curl/curl.h>

#include <array>
#include <cstdlib>
#include <mutex>

#include "core/text_words.h"

namespace kivo::loopback {
namespace {

std::string_view trim_ows(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The end also loses CR and LF, because libcurl passes header lines with their line ending.
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// What one transfer collects through libcurl's callbacks.
struct Transfer {
  // A reference, so the plan must outlive the transfer.
  const BodyPlan& plan;
  HttpResponse response;
  bool headers_done = false;  // a final (non-1xx) header block ended
  bool stopped = false;       // we ended the transfer on purpose
  // Set only for a capped body that went over its limit; get reports it as an error.
  bool too_large = false;

  void on_header_line(std::string_view line) {
    if (line.starts_with("HTTP/")) {
      // A new block: an interim 1xx reply comes before the final one.
      response.headers.clear();
      headers_done = false;
      const auto space = line.find(' ');
      // "HTTP/1.1 206 Partial Content" gives 206, as strtol stops at the first character that
      // isn't a digit. A status line without a space gives 0.
      response.status =
          space == std::string_view::npos ? 0 : std::strtol(line.data() + space + 1, nullptr, 10);
      return;
    }
    if (trim_ows(line).empty()) {
      // The blank line after an interim reply such as 103 doesn't count, so a connection lost at
      // that point is still reported as no response.
      if (response.status >= 200) headers_done = true;
      return;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    response.headers.emplace_back(std::string(line.substr(0, colon)),
                                  std::string(trim_ows(line.substr(colon + 1))));
  }

  // Returns false to end the transfer.
  bool on_body(std::string_view data) {
    // The status is already known here, since the headers come before the body. Stopping on
    // purpose leaves the response usable, with its status and headers but no body.
    if (plan.mode == BodyPlan::skip || (plan.wanted && !plan.wanted(response.status))) {
      stopped = true;
      return false;
    }
    // Reserves once, before the first chunk, so the body doesn't have to be moved as it grows.
    if (plan.mode == BodyPlan::up_to && response.received == 0) response.body.reserve(plan.limit);
    // Counts what arrived, including bytes dropped below, so it can exceed the body's size.
    response.received += data.size();
    // The body never grows past the limit, so this can't wrap. With a limit of 10 and 8 bytes
    // held, a chunk of 5 has room for 2: those are kept, received becomes 13 and the transfer
    // ends.
    const std::uint64_t room = plan.limit - response.body.size();
    if (data.size() <= room) {
      response.body.append(data);
      return true;
    }
    response.body.append(data.substr(0, room));
    // Going over the limit is an error for capped but the expected end for up_to.
    if (plan.mode == BodyPlan::capped) too_large = true;
    stopped = plan.mode == BodyPlan::up_to;
    return false;
  }
};

std::size_t header_callback(char* data, std::size_t size, std::size_t n, void* user) {
  static_cast<Transfer*>(user)->on_header_line(std::string_view(data, size * n));
  return size * n;
}

// Returning fewer bytes than were offered makes libcurl abort with CURLE_WRITE_ERROR, which get
// checks against stopped.
std::size_t write_callback(char* data, std::size_t size, std::size_t n, void* user) {
  return static_cast<Transfer*>(user)->on_body(std::string_view(data, size * n)) ? size * n : 0;
}

}  // namespace

// Returns the first match. The pointer refers into headers and is valid only while that list is
// unchanged.
const std::string* HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (ascii_iequals(key, name)) return &value;
  }
  return nullptr;
}

// DNS answers and TLS sessions shared by every request of the client.
struct HttpClient::Shared {
  CURLSH* share = nullptr;
  // One mutex for each kind of shared data, so a DNS lookup doesn't wait for a TLS session.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  curl_slist* resolve = nullptr;
  ~Shared() {
    // libcurl may call the lock functions during this cleanup; the mutexes still exist, since
    // members are destroyed after the destructor's body.
    if (share) curl_share_cleanup(share);
    curl_slist_free_all(resolve);
  }
  // Ignores the access kind, so readers exclude one another too.
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Shared*>(user)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<Shared*>(user)->locks[data].unlock();
  }
};

std::unique_ptr<HttpClient> HttpClient::create(const LoopbackSettings& settings,
                                               std::string& error) {
  // Runs once per process, on the first call; a failure is remembered and reported by each later
  // call.
  static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (global != CURLE_OK) {
    error = curl_easy_strerror(global);
    return nullptr;
  }
  auto shared = std::make_unique<Shared>();
  shared->share = curl_share_init();
  if (!shared->share) {
    error = "could not create the shared connection data";
    return nullptr;
  }
  CURLSHcode sc = CURLSHE_OK;
  // After a failure the remaining steps are skipped, so sc keeps the first error for the message
  // below.
  for (auto data : {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
    if (sc == CURLSHE_OK) sc = curl_share_setopt(shared->share, CURLSHOPT_SHARE, data);
  }
  if (sc == CURLSHE_OK) sc = curl_share_setopt(shared->share, CURLSHOPT_LOCKFUNC, &Shared::lock);
  if (sc == CURLSHE_OK) {
    sc = curl_share_setopt(shared->share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
  }
  // libcurl keeps this raw pointer. Moving the unique_ptr into the client leaves the object at the
  // same address.
  if (sc == CURLSHE_OK) sc = curl_share_setopt(shared->share, CURLSHOPT_USERDATA, shared.get());
  if (sc != CURLSHE_OK) {
    error = curl_share_strerror(sc);
    return nullptr;
  }
  for (const auto& entry : settings.resolve) {
    // On failure curl_slist_append returns null and leaves the old list intact, so resolve is
    // replaced only on success and Shared still frees it.
    curl_slist* next = curl_slist_append(shared->resolve, entry.c_str());
    if (!next) {
      error = "out of memory";
      return nullptr;
    }
    shared->resolve = next;
  }
  return std::unique_ptr<HttpClient>(new HttpClient(settings, std::move(shared)));
}

HttpClient::HttpClient(LoopbackSettings settings, std::unique_ptr<Shared> shared)
    : settings_(std::move(settings)), shared_(std::move(shared)) {}

HttpClient::~HttpClient() = default;

// An HTTP error status such as 404 isn't a failure here: it comes back as an ordinary response for
// the caller to judge.
FetchResult HttpClient::get(const HttpRequest& request, const BodyPlan& plan) const {
  FetchResult result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.kind = FetchResult::no_response;
    result.error = "could not create a request";
    return result;
  }
  curl_slist* header_list = nullptr;
  for (const auto& h : request.headers) header_list = curl_slist_append(header_list, h.c_str());

  Transfer transfer{plan, {}};
  char error_buffer[CURL_ERROR_SIZE] = {};
  const std::string user_agent_text(user_agent);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  // Keeps libcurl from using signals for timeouts, which would be unsafe with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // A redirect is returned to the caller as a 3xx response instead of being followed.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings_.ca_file.c_str());
  if (shared_->resolve) curl_easy_setopt(curl, CURLOPT_RESOLVE, shared_->resolve);
  curl_easy_setopt(curl, CURLOPT_SHARE, shared_->share);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent_text.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(settings_.connect_timeout.count()));
  // Covers the whole transfer, body included, so a slow large download can end here too.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.total_timeout.count()));
  // libcurl doesn't copy the list, so it must stay alive until the transfer is over.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &header_callback);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &write_callback);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);

  const CURLcode code = curl_easy_perform(curl);
  // libcurl reports -1 when the length is unknown; content_length is then left unset.
  curl_off_t length = -1;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
      length >= 0) {
    transfer.response.content_length = static_cast<std::uint64_t>(length);
  }
  curl_easy_cleanup(curl);
  curl_slist_free_all(header_list);

  result.response = std::move(transfer.response);
  // Tested first, because curl reports this case as a write error as well and its message would
  // hide the real cause.
  if (transfer.too_large) {
    result.kind = FetchResult::body_failed;
    result.error = "response body is larger than " + std::to_string(plan.limit) + " bytes";
  } else if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.stopped)) {
    // Tells a reply that broke off in its body from one whose final headers never fully arrived.
    result.kind = transfer.headers_done ? FetchResult::body_failed : FetchResult::no_response;
    result.error = error_buffer[0] ? error_buffer : curl_easy_strerror(code);
  }
  return result;
}

}  // namespace kivo::loopback
