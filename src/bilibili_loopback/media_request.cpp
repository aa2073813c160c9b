/*
 * Serves one HTTP request per connection out of the in-memory video cache. The connection first
 * gets its time-outs, then its head is read up to the blank line, and the reply is chosen by
 * checking method, token, path, cache and range in that order, so the first check that fails
 * decides the status. Writers return an error text or nullopt, which the serving code turns into a
 * bool, and that bool decides how the connection is closed. The only state shared with other
 * request threads is the cache behind its lock and the fixed access token.
 */
#include "bilibili_loopback/media_request.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/crypto.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "bilibili_loopback/byte_ranges.h"
#include "bilibili_loopback/loopback_state.h"
#include "bilibili_loopback/request_head.h"
#include "bilibili_loopback/request_rules.h"
#include "core/socket_io.h"
#include "core/text_words.h"
#include "core/utf8_text.h"

namespace kivo::loopback {
namespace {

constexpr std::size_t read_chunk = 1024;
// Tested only after a read that did not complete the head, so a head can still be accepted above
// it: 16384 bytes held plus one read of 1024 makes 17408 at most.
constexpr std::size_t head_limit = 16384;
constexpr std::size_t body_piece = 65536;

constexpr std::string_view preflight_reply =
    "HTTP/1.1 204 No Content\r\n"
    "Access-Control-Allow-Origin: *\r\n"
    "Access-Control-Allow-Methods: GET, HEAD, OPTIONS\r\n"
    "Access-Control-Allow-Headers: Range\r\n"
    "Access-Control-Max-Age: 600\r\n"
    "Content-Length: 0\r\n"
    "Connection: close\r\n\r\n";

// The result is empty on success, so callers negate it to get a "sent" bool. Pass `more` as true
// only when further bytes of the same reply follow at once.
std::optional<std::string> write_all(int connection, std::string_view data, bool more = false) {
  if (const auto error = net::send_all(connection, data, {}, more)) return error.message();
  return std::nullopt;
}

void apply_socket_settings(int connection) {
  // Accepted sockets are blocking already (the listener is); a caller's
  // non-blocking socket is switched.
  const int flags = fcntl(connection, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) fcntl(connection, F_SETFL, flags & ~O_NONBLOCK);
  // These limits bound each single receive or send, not the whole request: a peer that keeps
  // delivering a few bytes within every 3 seconds is cut off by the head limit instead.
  timeval receive{3, 0};
  timeval send_limit{10, 0};
  setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive);
  setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &send_limit, sizeof send_limit);
  // Every write is a whole head or a body piece: none should wait for the
  // player's acknowledgement of the one before (the reply's last short
  // segment did, now and then for a delayed-ACK period).
  const int on = 1;
  setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// The whole received text up to the read that completed the head.
std::optional<std::string> read_head(int connection) {
  std::string buffer;
  buffer.reserve(read_chunk);
  char chunk[read_chunk] = {};
  for (;;) {
    const ssize_t got = recv(connection, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the peer closed before the head was complete; a negative result includes the
    // receive time-out. Either way the caller answers 400.
    if (got <= 0) return std::nullopt;
    // Steps back three bytes because the four-byte terminator may straddle two reads. With 1024
    // bytes held that end in CR LF CR, the search starts at 1021 and finds the terminator once the
    // last LF arrives.
    const std::size_t search_from = buffer.size() < 3 ? 0 : buffer.size() - 3;
    buffer.append(chunk, static_cast<std::size_t>(got));
    if (buffer.find("\r\n\r\n", search_from) != std::string::npos) break;
    if (buffer.size() > head_limit) return std::nullopt;
  }
  // Covers everything received, including bytes after the blank line that came with the last read.
  if (!is_valid_utf8(buffer)) return std::nullopt;
  return buffer;
}

// The sizes must agree first, because CRYPTO_memcmp reads the same count from both sides. Its
// running time does not depend on where the bytes differ, so timing does not tell how much of a
// guess was right.
bool token_matches(std::string_view presented, std::string_view expected) {
  return presented.size() == expected.size() &&
         CRYPTO_memcmp(presented.data(), expected.data(), expected.size()) == 0;
}

std::optional<std::string> media_path_id(std::string_view path) {
  constexpr std::string_view prefix = "/media/";
  if (path.size() < prefix.size() || !path.starts_with(prefix)) return std::nullopt;
  auto id = extract_bvid(path.substr(prefix.size()));
  // extract_bvid finds an id anywhere in its text, so the path is rebuilt and compared whole:
  // "/media/BV1234567890" passes, "/media/BV1234567890/x" yields the same id but is refused.
  if (!id || path != std::string(prefix) + *id) return std::nullopt;
  return id;
}

// `span` and `total` are used only for a partial reply; a full one needs just `length`.
std::string media_head(bool partial, const CachedVideo& video, const ByteRange& span,
                       std::uint64_t total, std::uint64_t length) {
  std::string head = partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
  head += "Content-Type: " + video.content_type + "\r\n";
  head += "Content-Length: " + std::to_string(length) + "\r\n";
  head +=
      "Accept-Ranges: bytes\r\n"
      "Access-Control-Allow-Origin: *\r\n"
      "Cross-Origin-Resource-Policy: cross-origin\r\n"
      "Cache-Control: no-store\r\n"
      "Connection: close\r\n";
  if (partial) {
    head += "Content-Range: bytes " + std::to_string(span.first) + "-" + std::to_string(span.last) +
            "/" + std::to_string(total) + "\r\n";
  }
  head += "\r\n";
  return head;
}

// Everything after the head has been read; false when a write failed.
bool serve(int connection, LoopbackState& state, std::string_view text) {
  // split_crlf returns at least one piece even for empty text, so front() here and begin() + 1
  // below are valid.
  const auto lines = split_crlf(text);
  const auto words = split_unicode_space(lines.front());
  const std::string_view method = words.size() > 0 ? words[0] : std::string_view();
  const std::string_view target = words.size() > 1 ? words[1] : std::string_view();

  if (method == "OPTIONS") {
    return !write_all(connection, preflight_reply);
  }
  if (method != "GET" && method != "HEAD") {
    return !write_plain_response(connection, 405, "Method Not Allowed");
  }
  const auto question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  // Comes before the path and cache checks, so a caller without the token gets 403 whatever it
  // asks for and cannot learn which videos are prepared.
  if (!token_matches(presented_token(query), state.access_token)) {
    return !write_plain_response(connection, 403, "Forbidden");
  }
  const auto id = media_path_id(path);
  if (!id) {
    return !write_plain_response(connection, 404, "Not Found");
  }
  const auto range =
      range_header_value(std::vector<std::string_view>(lines.begin() + 1, lines.end()));

  std::optional<CachedVideo> video;
  {
    // The inner block ends the guard before any reply is written, so a slow player does not hold
    // up other users of the cache. A poisoned cache counts as a miss and ends in the 404 below.
    auto guard = state.cache.lock();
    if (!guard.poisoned()) video = lookup_cached_video(guard, *id);
  }
  if (!video) {
    return !write_plain_response(connection, 404, "Video Not Prepared");
  }

  const std::uint64_t total = video->bytes->size();
  // Both ends of the span are inclusive. An empty video needs its own case, since total - 1 would
  // wrap around to the largest 64-bit value.
  ByteRange span{0, total == 0 ? 0 : total - 1};
  if (range) {
    const auto parsed = parse_range_header(*range, total);
    if (!parsed) {
      return !write_range_not_satisfiable(connection, total);
    }
    span = *parsed;
  }
  // The + 1 follows from the inclusive ends: 0 to 1023 is 1024 bytes.
  const std::uint64_t length = total == 0 ? 0 : span.last - span.first + 1;

  if (auto error =
          write_all(connection, media_head(range.has_value(), *video, span, total, length),
                    method != "HEAD" && length > 0)) {
    std::fprintf(stderr, "[bilibili-loopback] failed to write response headers: %s\n",
                 error->c_str());
    return false;
  }
  if (method == "HEAD" || length == 0) return true;
  const char* bytes = video->bytes->data();
  // An empty span has returned above, so at least one byte is due. For 0 to 99999 the pieces are
  // 65536 and 34464 bytes; the second brings at + piece to 100000, past span.last, and is sent
  // without the `more` flag.
  for (std::uint64_t at = span.first; at <= span.last;) {
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(body_piece, span.last - at + 1));
    const bool last = at + piece > span.last;
    if (auto error = write_all(connection, std::string_view(bytes + at, piece), !last)) {
      std::fprintf(stderr, "[bilibili-loopback] %s: failed to write range %llu-%llu: %s\n",
                   id->c_str(), static_cast<unsigned long long>(span.first),
                   static_cast<unsigned long long>(span.last), error->c_str());
      return false;
    }
    at += piece;
  }
  return true;
}

}  // namespace

// The reason serves twice, as the status line's phrase and as the body, so Content-Length is its
// size.
std::optional<std::string> write_plain_response(int connection, std::uint16_t status,
                                                std::string_view reason) {
  const std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
                           "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                           std::to_string(reason.size()) +
                           "\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n";
  if (auto error = write_all(connection, head)) return error;
  return write_all(connection, reason);
}

std::optional<std::string> write_range_not_satisfiable(int connection, std::uint64_t total) {
  return write_all(connection,
                   "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                       std::to_string(total) +
                       "\r\nContent-Length: 0\r\nAccess-Control-Allow-Origin: *\r\nConnection: "
                       "close\r\n\r\n");
}

void handle_loopback_request(int connection, std::shared_ptr<LoopbackState> state) {
  apply_socket_settings(connection);
  const auto text = read_head(connection);
  const bool sent = text ? serve(connection, *state, *text)
                         : !write_plain_response(connection, 400, "Bad Request");
  // A reply sent whole must reach the player even when it sent more than
  // was read (a reset would destroy the reply's unread end); after a failed
  // write there is nothing left to protect.
  if (sent) {
    net::close_after_reply(connection);
  } else {
    close(connection);
  }
  state.reset();
}

}  // namespace kivo::loopback
