#pragma once
// The node commands' replies and their JSON writers: compact objects whose
// members stand in a fixed order (the page reads them key by key).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"

namespace kivo {

struct NodeItem {
  std::uint32_t index = 0;  // 1-based position in its node graph
  std::string name;
};

// Levels with at least one node, each with its nodes in script order.
struct NodeQueryResult {
  std::vector<std::pair<std::string, std::vector<NodeItem>>> nodes;
  bool fuscript = true;
};

struct ToggleResult {
  std::uint32_t ok = 0;  // switches the application confirmed
};

struct ConnectionStatus {
  std::string status;  // "ok" or "disconnected"
  bool connected = false;
};

// {"nodes":{"clip":[[1,"Node 01"]]},"fuscript":true}
Json query_nodes_result_to_json(const NodeQueryResult& r);
// {"ok":3}
Json toggle_result_to_json(const ToggleResult& r);
// {"status":"ok","connected":true}
Json connection_result_to_json(const ConnectionStatus& r);

}  // namespace kivo
