#pragma once
// Listing the switchable colour-page nodes (timeline, current clip, the
// clip's colour group) and probing whether the application answers.
#include <string>
#include <string_view>
#include <vector>

#include "core/reply.h"
#include "node/node_replies.h"

namespace kivo {

// The fixed Lua that prints the nodes as one JSON line.
extern const std::string_view node_query_script;

// Reads the script's output into the reply; an error text when it is not
// one JSON document.
Outcome<NodeQueryResult> parse_node_query_output(const std::string& output);

// "1:Grade, 2:Node 02" pieces, one per node, in order.
std::vector<std::string> format_index_pairs(const std::vector<NodeItem>& items);

Outcome<NodeQueryResult> query_nodes();
ConnectionStatus check_resolve_connection();

}  // namespace kivo
