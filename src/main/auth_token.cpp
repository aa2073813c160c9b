/*
 * Converts the login record between JSON and AuthTokenPayload and words the faults it finds.
 * Stored text is checked while the JSON reader runs: a callback tests the record's members, a
 * tracking iterator supplies the place, and from_json then builds the payload from the finished
 * document. An argument that is already parsed goes to from_json directly, so its faults carry no
 * place. Both routes share check_field and missing_field, which keeps their rules and wording
 * alike.
 */
#include "main/auth_token.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <map>

#include "core/command_args.h"

namespace kivo {
namespace {

constexpr std::array<std::string_view, 3> kFields = {"token", "expiresAt", "cachedUser"};
constexpr std::string_view kRecordName = "struct AuthTokenPayload";

// The JSON library holds non-negative integers parsed from text as unsigned, so these are compared
// with the signed maximum before the cast: 9223372036854775807 passes, 9223372036854775808 is an
// invalid value. A float such as 1.0 is an invalid type, even though it is whole.
std::optional<std::int64_t> as_i64(const Json& v, std::string& reason) {
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(v.get<std::uint64_t>());
    reason = "invalid value: " + describe_json_value(v) + ", expected i64";
    return std::nullopt;
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  reason = args::invalid_type(v, "i64");
  return std::nullopt;
}

// Checks one member of the record; false with `reason` when it is bad.
bool check_field(std::string_view key, const Json& value, std::string& reason) {
  if (key == "token") return args::as_text(value, reason).has_value();
  if (key == "expiresAt") return as_i64(value, reason).has_value();
  // `cachedUser` may hold any JSON, and unknown keys are accepted here because from_json drops
  // them.
  return true;
}

std::optional<std::string_view> missing_field(bool seen_token, bool seen_expires) {
  if (!seen_token) return "token";
  if (!seen_expires) return "expiresAt";
  return std::nullopt;
}

std::string missing(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

// Every object's members in ascending order of their keys (byte order of
// UTF-8, which is code point order).
Json sorted(const Json& v) {
  if (v.is_object()) {
    // The map orders the keys and holds pointers into `v`, so each member is copied only by the
    // recursive call. Arrays keep their order, since it carries meaning, but objects inside them
    // are sorted.
    std::map<std::string, const Json*> members;
    for (const auto& [k, m] : v.items()) members[k] = &m;
    Json out = Json::object();
    for (const auto& [k, m] : members) out[k] = sorted(*m);
    return out;
  }
  if (v.is_array()) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(sorted(e));
    return out;
  }
  return v;
}

// " at line L column C" for the place after `consumed` characters of the text.
std::string position(std::string_view text, std::size_t consumed) {
  consumed = std::min(consumed, text.size());
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < consumed; ++i) {
    if (text[i] == '\n') ++line, line_start = i + 1;
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(consumed - line_start);
}

// An input iterator that tells how far the JSON reader has read, so that
// faults found in its callback can name their place.
class TrackingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator(const char* p, const char** mark) : p_(p), mark_(mark) {}
  reference operator*() const { return *p_; }
  // The mark lives outside the iterator because the JSON reader works on its own copies; through
  // the shared pointer, an advance of a copy is visible to the callback.
  TrackingIterator& operator++() {
    *mark_ = ++p_;
    return *this;
  }
  TrackingIterator operator++(int) {
    TrackingIterator old = *this;
    ++*this;
    return old;
  }
  bool operator==(const TrackingIterator& o) const { return p_ == o.p_; }
  bool operator!=(const TrackingIterator& o) const { return p_ != o.p_; }

 private:
  const char* p_;
  const char** mark_;
};

// Thrown from the parser callback to stop reading at once. Returning false there would only
// discard the value and let the parser go on. It is not a JSON exception, so parse_auth_token can
// tell the two apart.
struct RecordFault {
  std::string message;
};

}  // namespace

std::optional<AuthTokenPayload> AuthTokenPayload::from_json(const Json& v, std::string& reason) {
  if (!v.is_object()) {
    reason = args::invalid_type(v, kRecordName);
    return std::nullopt;
  }
  AuthTokenPayload p;
  bool seen_token = false, seen_expires = false;
  for (const auto& [key, value] : v.items()) {
    if (!check_field(key, value, reason)) return std::nullopt;
    if (key == "token") {
      p.token = value.get<std::string>();
      seen_token = true;
    } else if (key == "expiresAt") {
      // check_field has already accepted this value through as_i64, so the optional is set and can
      // be dereferenced.
      p.expires_at = *as_i64(value, reason);
      seen_expires = true;
    } else if (key == "cachedUser") {
      p.cached_user = value;
    }
  }
  // When both fields are absent, `token` is the one reported.
  if (auto key = missing_field(seen_token, seen_expires)) {
    reason = missing(*key);
    return std::nullopt;
  }
  return p;
}

Json AuthTokenPayload::to_json() const {
  Json out = Json::object();
  out["token"] = token;
  out["expiresAt"] = expires_at;
  // Sorting makes the written text independent of the order in which the members arrived.
  out["cachedUser"] = sorted(cached_user);
  return out;
}

std::optional<AuthTokenPayload> parse_auth_token(std::string_view text, std::string& reason) {
  const char* mark = text.data();
  std::array<bool, kFields.size()> seen{};
  std::string current;  // the record's member being read

  // Checks the record as the reader goes, so the first fault in the text
  // is the one reported, with its place.
  auto check = [&](int depth, Json::parse_event_t event, Json& parsed) -> bool {
    using E = Json::parse_event_t;
    const auto fault = [&](std::string message) {
      throw RecordFault{message + position(text, mark - text.data())};
    };
    // Depth 0 is the document itself. An array is refused as soon as it opens, before its elements
    // are read, and missing fields can be judged only when the object closes. seen[0] and seen[1]
    // are `token` and `expiresAt`, by their positions in kFields.
    if (depth == 0) {
      if (event == E::array_start) fault(args::invalid_type(Json::array(), kRecordName));
      if (event == E::value) fault(args::invalid_type(parsed, kRecordName));
      if (event == E::object_end) {
        if (auto key = missing_field(seen[0], seen[1])) fault(missing(*key));
      }
    } else if (depth == 1) {
      // Depth 1 is the record's own members. Keys nested inside `cachedUser` arrive at a greater
      // depth, so they neither overwrite `current` nor count as duplicates.
      if (event == E::key) {
        current = parsed.get<std::string>();
        for (std::size_t i = 0; i < kFields.size(); ++i) {
          if (current != kFields[i]) continue;
          // Duplicates have to be caught here: the finished document holds one value for each key,
          // so from_json could not see them.
          if (seen[i]) fault("duplicate field `" + current + "`");
          seen[i] = true;
        }
      } else if (event == E::value || event == E::object_end || event == E::array_end) {
        std::string why;
        if (!check_field(current, parsed, why)) fault(why);
      }
    }
    return true;
  };

  try {
    const Json doc = Json::parse(TrackingIterator(text.data(), &mark),
                                 TrackingIterator(text.data() + text.size(), &mark), check);
    // The callback has already applied the field rules, so this call mainly extracts the values.
    return AuthTokenPayload::from_json(doc, reason);
  } catch (const RecordFault& f) {
    reason = f.message;
  } catch (const Json::parse_error& e) {
    std::string detail = json_error_text(e);
    // "parse error at line 1, column 3: <detail>": keep the detail, place last.
    if (auto col = detail.find("column "); col != std::string::npos) {
      if (auto colon = detail.find(": ", col); colon != std::string::npos)
        detail.erase(0, colon + 2);
    }
    // The library's own line and column are dropped above and recomputed from the byte count, so
    // syntax faults and record faults give their place in the same form.
    reason = detail + position(text, e.byte);
  }
  return std::nullopt;
}

std::optional<std::string> write_auth_token(const AuthTokenPayload& payload, std::string& error) {
  // dump() throws on a string that is not valid UTF-8; the exception becomes the error text here.
  try {
    return payload.to_json().dump();
  } catch (const Json::exception& e) {
    error = json_error_text(e);
    return std::nullopt;
  }
}

}  // namespace kivo
