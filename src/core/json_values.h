#pragma once
// Strict readers of single JSON values, shared by the command table's
// argument specs and by the record parsers of every area. They return
// nullopt and fill `reason` with a serde-style text on a bad value.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace kivo {

// serde-style description of a JSON value for "invalid type" reasons:
// integer `5`, string "x", boolean `true`, null, sequence, map.
std::string describe_json_value(const Json& v);

// An exception's message without the JSON library's "[json.exception.x.n] "
// tag, for error texts that users read.
std::string json_error_text(const std::exception& e);

namespace args {

std::string invalid_type(const Json& found, std::string_view expected);

// A non-negative integer, whether the JSON holds it signed (built in C++)
// or unsigned (parsed from text).
std::optional<std::uint64_t> non_negative(const Json& v);

std::optional<std::string> as_text(const Json& v, std::string& reason);
std::optional<bool> as_bool(const Json& v, std::string& reason);
std::optional<std::uint32_t> as_u32(const Json& v, std::string& reason);
std::optional<std::vector<std::string>> as_texts(const Json& v, std::string& reason);

}  // namespace args
}  // namespace kivo
