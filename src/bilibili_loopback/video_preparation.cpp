/*
 * Turns a video page address into a loopback address by fetching the whole file into the cache.
 * prepare_bilibili_video answers from the cache when it can; otherwise callers for the same id
 * meet at a cell in the state's in-flight map, and share_outcome lets one of them run
 * resolve_and_prewarm. That run asks the player API for the CID and then the media URL, probes the
 * size, downloads, and inserts. Failures travel back as text. The cache lock is held only for the
 * lookup and the insertion, not during network requests.
 */
#include "bilibili_loopback/video_preparation.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "bilibili_loopback/http_status.h"
#include "bilibili_loopback/loopback_state.h"
#include "bilibili_loopback/request_rules.h"
#include "core/json.h"
#include "core/json_values.h"

namespace kivo::loopback {
namespace {

// The player API's JSON replies are small; anything far larger is refused.
constexpr std::uint64_t json_reply_limit = 2 * 1024 * 1024;
// Copying or writing out a JSON value recurses once per level, so a reply
// nested deeper than any real one could exhaust the worker's stack.
constexpr int json_depth_limit = 128;

// Not a Json::exception, so call_player_api catches it separately and words the error itself.
struct TooDeep {};

// The callback sees the depth while the value is being built, so the throw stops the parser before
// a deeper tree exists. Returning true keeps every parsed value.
Json parse_player_reply(const std::string& body) {
  return Json::parse(body, [](int depth, Json::parse_event_t, Json&) {
    if (depth >= json_depth_limit) throw TooDeep{};
    return true;
  });
}

// Statuses outside 400 to 599 pass, a 302 included; such a reply is then judged by its JSON.
bool not_an_error_status(long status) { return status < 400 || status > 599; }
bool is_media_status(long status) { return status == 200 || status == 206; }

bool printable_header_value(const std::string& v) {
  for (unsigned char c : v) {
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

// A header with control or non-ASCII bytes counts as absent, so the caller's fallback applies:
// "video/mp4" for the type, another source for the size.
const std::string* usable_header(const HttpResponse& r, std::string_view name) {
  const std::string* v = r.header(name);
  return v && printable_header_value(*v) ? v : nullptr;
}

std::string loopback_address(const LoopbackState& state, const std::string& id) {
  return "http://127.0.0.1:" + std::to_string(state.port) + "/media/" + id +
         "?token=" + state.access_token;
}

// One player API request: the JSON value with `code` 0, or the error text
// built from the step's own words.
struct ApiStep {
  const char* no_response;  // "failed to resolve Bilibili CID: "
  const char* failed;       // "Bilibili pagelist failed: "
  const char* invalid;      // "invalid Bilibili pagelist response: "
  const char* returned;     // "Bilibili pagelist returned code "
};

std::optional<Json> call_player_api(const LoopbackState& state, const std::string& path,
                                    const ApiStep& words, std::string& error) {
  const auto& settings = state.http_client->settings();
  const BodyPlan plan{BodyPlan::capped, json_reply_limit, &not_an_error_status};
  FetchResult r = state.http_client->get(
      {settings.video_api_origin + path, {"Referer: " + settings.video_site_origin + "/"}}, plan);
  if (r.kind == FetchResult::no_response) {
    error = words.no_response + r.error;
    return std::nullopt;
  }
  // Judged before a failed body, so an error status is what gets reported even when its body could
  // not be read either.
  if (!not_an_error_status(r.response.status)) {
    error = words.failed + ("HTTP status " + status_text(r.response.status));
    return std::nullopt;
  }
  if (r.kind == FetchResult::body_failed) {
    error = words.invalid + r.error;
    return std::nullopt;
  }
  Json value;
  try {
    value = parse_player_reply(r.response.body);
  } catch (const Json::exception& e) {
    error = words.invalid + json_error_text(e);
    return std::nullopt;
  } catch (const TooDeep&) {
    error = std::string(words.invalid) + "JSON nesting is deeper than " +
            std::to_string(json_depth_limit) + " levels";
    return std::nullopt;
  }
  // A missing `code` becomes a JSON null, so the error ends in "returned code null". The type test
  // comes before the get, which makes a `code` of "0" or 0.0 a failure too.
  const Json code = value.is_object() && value.contains("code") ? value["code"] : Json();
  if (!code.is_number_integer() || code.get<std::int64_t>() != 0) {
    error = words.returned + code.dump();
    return std::nullopt;
  }
  return value;
}

// Null for a non-object as well as for a missing key, so replies of unknown shape can be walked
// step by step. The pointer leads into `v` and is valid only while `v` lives.
const Json* member(const Json& v, const char* key) {
  if (!v.is_object()) return nullptr;
  auto it = v.find(key);
  return it == v.end() ? nullptr : &*it;
}

std::optional<std::uint64_t> first_page_cid(const Json& reply) {
  const Json* data = member(reply, "data");
  if (!data || !data->is_array() || data->empty()) return std::nullopt;
  const Json* cid = member(data->front(), "cid");
  if (!cid) return std::nullopt;
  // Unsigned values are taken over their full 64-bit range; a signed one passes only when it is
  // not negative. A CID given as a string or a fraction is unavailable.
  if (cid->is_number_unsigned()) return cid->get<std::uint64_t>();
  if (cid->is_number_integer() && cid->get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(cid->get<std::int64_t>());
  }
  return std::nullopt;
}

// Runs `run` once per cell; every caller leaves with the same outcome.
std::optional<std::string> share_outcome(PreparationCell& cell,
                                         const std::function<std::optional<std::string>()>& run) {
  std::unique_lock lock(cell.mutex);
  for (;;) {
    // Checked again after each wake-up: a waiter either finds the outcome and leaves with it, or
    // finds the permit free after a throw and becomes the runner itself.
    if (cell.done) return cell.error;
    if (!cell.running) break;
    cell.settled.wait(lock);
  }
  cell.running = true;
  // The run goes on without the mutex, so later callers can get in and wait on `settled`.
  lock.unlock();
  std::optional<std::string> outcome;
  try {
    outcome = run();
  } catch (...) {
    // The permit passes on to the next waiter.
    lock.lock();
    // `done` stays false, so the exception reaches only the caller that ran, and one woken waiter
    // tries again.
    cell.running = false;
    cell.settled.notify_one();
    throw;
  }
  lock.lock();
  // An error text settles the cell just as success does: everyone waiting gets it and nobody in
  // this cell repeats the run.
  cell.done = true;
  cell.error = outcome;
  cell.settled.notify_all();
  return outcome;
}

}  // namespace

// Each step returns its own error text as soon as it fails. The insertion comes last, so a failed
// run adds nothing to the cache.
std::optional<std::string> resolve_and_prewarm(const std::string& id, LoopbackState& state) {
  std::printf("[bilibili-loopback] %s: resolving and prewarming\n", id.c_str());
  std::fflush(stdout);
  const auto& settings = state.http_client->settings();
  std::string error;

  const auto pages =
      call_player_api(state, "/x/player/pagelist?bvid=" + id,
                      {"failed to resolve Bilibili CID: ", "Bilibili pagelist failed: ",
                       "invalid Bilibili pagelist response: ", "Bilibili pagelist returned code "},
                      error);
  if (!pages) return error;
  const auto cid = first_page_cid(*pages);
  if (!cid) return "Bilibili CID is unavailable";

  const auto play = call_player_api(
      state,
      "/x/player/playurl?bvid=" + id + "&cid=" + std::to_string(*cid) + "&qn=32&fnval=0&fourk=0",
      {"failed to resolve Bilibili playback URL: ", "Bilibili playurl failed: ",
       "invalid Bilibili playurl response: ", "Bilibili playurl returned code "},
      error);
  if (!play) return error;
  const Json* data = member(*play, "data");
  const Json* durl = data ? member(*data, "durl") : nullptr;
  if (!durl || !durl->is_array()) return "Bilibili playback segments are unavailable";
  // Also refuses an empty list, which front() below could not take.
  if (durl->size() != 1) {
    return "Hub only supports single-segment Bilibili videos; received " +
           std::to_string(durl->size()) + " segments";
  }
  const Json* url_value = member(durl->front(), "url");
  if (!url_value || !url_value->is_string()) return "Bilibili playback URL is unavailable";

  const auto media = parse_media_url(url_value->get<std::string>(), error);
  if (!media) return "invalid media URL: " + error;
  // The check reads the parsed URL, and both requests below use that same serialised text, so what
  // was checked is what is requested.
  if (auto refused = validate_media_url(*media, settings.allowed_media_domain)) return refused;

  HttpRequest probe_request = apply_video_service_headers(*state.http_client, media->text);
  // Asks for the first byte only; a reply of "bytes 0-0/1234" then gives the size 1234.
  probe_request.headers.push_back("Range: bytes=0-0");
  const FetchResult probe = state.http_client->get(probe_request, BodyPlan{});
  if (probe.kind == FetchResult::no_response)
    return "failed to probe Bilibili video: " + probe.error;
  if (!is_media_status(probe.response.status)) {
    return "Bilibili CDN rejected video probe with status " + status_text(probe.response.status);
  }
  // The fallback type. The probe's header replaces it, and the download's header, when usable,
  // replaces that.
  std::string content_type = "video/mp4";
  if (const auto* v = usable_header(probe.response, "Content-Type")) content_type = *v;
  std::optional<std::uint64_t> size;
  if (const auto* range = usable_header(probe.response, "Content-Range")) {
    size = parse_content_range_total(*range);
  }
  // Only a whole-file reply tells the size by its length: a 206 of the
  // first byte is one byte long whatever the video's size.
  if (!size && probe.response.status == 200) size = probe.response.content_length;
  if (!size) return "Bilibili CDN did not report video size";
  // The lower bound also keeps `*size - 1` below from wrapping around at zero.
  if (*size < 1 || *size > hub_video_limit) {
    return "Bilibili video is " + std::to_string(*size) + " bytes; Hub limit is " +
           std::to_string(hub_video_limit) + " bytes";
  }

  HttpRequest download_request = apply_video_service_headers(*state.http_client, media->text);
  // Range ends are inclusive, so a video of 1000 bytes is asked for as 0-999.
  download_request.headers.push_back("Range: bytes=0-" + std::to_string(*size - 1));
  FetchResult download =
      state.http_client->get(download_request, BodyPlan{BodyPlan::up_to, *size, &is_media_status});
  if (download.kind == FetchResult::no_response) {
    return "failed to download Bilibili video: " + download.error;
  }
  if (!is_media_status(download.response.status)) {
    return "Bilibili CDN rejected video download with status " +
           status_text(download.response.status);
  }
  if (const auto* v = usable_header(download.response, "Content-Type")) content_type = *v;
  if (download.kind == FetchResult::body_failed) {
    return "failed to read Bilibili video: " + download.error;
  }
  // The probe's size is the measure: a body that ended early must not enter the cache as a whole
  // video.
  if (download.response.received != *size) {
    return "Bilibili video download was incomplete: expected " + std::to_string(*size) +
           ", received " + std::to_string(download.response.received);
  }

  {
    // Taken only now, so lookups for other videos are not held up while the download runs.
    auto cache = state.cache.lock();
    if (cache.poisoned()) return "video cache is unavailable";
    insert_cached_video(*cache, id, std::move(download.response.body), content_type);
  }
  std::printf("[bilibili-loopback] %s: CID %llu ready (%llu bytes)\n", id.c_str(),
              static_cast<unsigned long long>(*cid), static_cast<unsigned long long>(*size));
  std::fflush(stdout);
  return std::nullopt;
}

Outcome<std::string> prepare_bilibili_video(const std::string& video_url, LoopbackState& state) {
  const auto id = extract_bvid(video_url);
  if (!id) return Outcome<std::string>::fail("invalid Bilibili video URL");
  {
    auto cache = state.cache.lock();
    if (cache.poisoned()) return Outcome<std::string>::fail("video cache is unavailable");
    // A hit returns without a cell, and the lookup has renewed the entry's last access, which puts
    // it at the back of the eviction order.
    if (get_cached_video(*cache, *id)) return loopback_address(state, *id);
  }

  std::shared_ptr<PreparationCell> cell;
  {
    // The first caller for an id makes the cell and the others find it. Each holds its own
    // shared_ptr, so the cell outlives its removal from the map.
    std::lock_guard lock(state.in_flight_lock);
    auto& slot = state.in_flight[*id];
    if (!slot) slot = std::make_shared<PreparationCell>();
    cell = slot;
  }
  // Leaves the map however the wait ends; a newer cell for the id stays.
  struct Leave {
    LoopbackState& state;
    const std::string& id;
    const std::shared_ptr<PreparationCell>& cell;
    ~Leave() {
      std::lock_guard lock(state.in_flight_lock);
      auto it = state.in_flight.find(id);
      // The first caller to leave removes the cell, and a later call may then put a new one under
      // the same id. The pointer comparison keeps the remaining callers from erasing that one.
      if (it != state.in_flight.end() && it->second == cell) state.in_flight.erase(it);
    }
  };
  std::optional<std::string> error;
  {
    // The inner scope makes Leave run before the result is returned, and also when share_outcome
    // throws.
    Leave leave{state, *id, cell};
    error = share_outcome(*cell, [&] { return resolve_and_prewarm(*id, state); });
  }
  if (error) return Outcome<std::string>::fail(*error);
  return loopback_address(state, *id);
}

}  // namespace kivo::loopback
