/*
 * Reads single JSON values into C++ types, or words why a value does not fit. The readers in args
 * test the stored type before the typed get, and on a mismatch they build the caller's reason with
 * invalid_type, which describes the found value through describe_json_value. A successful read
 * leaves reason untouched, so callers must go by the returned optional.
 */
#include "core/json_values.h"

#include <sstream>

namespace kivo {

std::string describe_json_value(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float: {
      std::ostringstream s;
      s << v.get<double>();
      std::string t = s.str();
      // The stream prints 5.0 as "5", so ".0" is put back to tell it from an integer; "1.5",
      // "1e+20", "inf" and "nan" already hold one of these characters.
      if (t.find_first_of(".eEn") == std::string::npos) t += ".0";
      return "floating point `" + t + "`";
    }
    case Json::value_t::string:
      return "string " + Json(v.get<std::string>()).dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string json_error_text(const std::exception& e) {
  std::string text = e.what();
  if (text.starts_with("[json.exception.")) {
    // Cuts through the first "] ", so "[json.exception.type_error.302] type must be" starts at
    // "type"; without that end the text stays whole.
    if (const auto end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

namespace args {

std::string invalid_type(const Json& found, std::string_view expected) {
  return "invalid type: " + describe_json_value(found) + ", expected " + std::string(expected);
}

std::optional<std::string> as_text(const Json& v, std::string& reason) {
  if (v.is_string()) return v.get<std::string>();
  reason = invalid_type(v, "a string");
  return std::nullopt;
}

std::optional<bool> as_bool(const Json& v, std::string& reason) {
  if (v.is_boolean()) return v.get<bool>();
  reason = invalid_type(v, "a boolean");
  return std::nullopt;
}

std::optional<std::uint64_t> non_negative(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  // Unsigned values have returned above, so this sees signed storage: 5 built from an int passes,
  // -1 gives nothing.
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(v.get<std::int64_t>());
  return std::nullopt;
}

std::optional<std::uint32_t> as_u32(const Json& v, std::string& reason) {
  if (auto n = non_negative(v); n && *n <= 0xFFFFFFFFull) return static_cast<std::uint32_t>(*n);
  // is_number_integer holds for signed and unsigned alike, so -1 and 4294967296 are reported as
  // bad values, while 1.5 or a string is a bad type.
  reason = v.is_number_integer() ? "invalid value: " + describe_json_value(v) + ", expected u32"
                                 : invalid_type(v, "u32");
  return std::nullopt;
}

std::optional<std::vector<std::string>> as_texts(const Json& v, std::string& reason) {
  if (!v.is_array()) {
    reason = invalid_type(v, "a sequence");
    return std::nullopt;
  }
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const auto& e : v) {
    auto t = as_text(e, reason);
    // The first bad element fails the whole list, and its reason is passed on without its index.
    if (!t) return std::nullopt;
    out.push_back(std::move(*t));
  }
  return out;
}

}  // namespace args
}  // namespace kivo
