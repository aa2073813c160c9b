#pragma once
// One JSON type for the whole native side: replies keep the key order their
// records are written in.
#include <nlohmann/json.hpp>

namespace kivo {
using Json = nlohmann::ordered_json;
}
