/*
 * Turns the node commands' result structs into JSON values, building each object member by member
 * and writing a node as an [index, name] pair.
 */
#include "node/node_replies.h"

namespace kivo {

Json query_nodes_result_to_json(const NodeQueryResult& r) {
  Json nodes = Json::object();
  for (const auto& [level, items] : r.nodes) {
    Json list = Json::array();
    // The nodes keep the order they have in the vector.
    for (const auto& item : items) list.push_back(Json::array({item.index, item.name}));
    nodes[level] = std::move(list);
  }
  Json v = Json::object();
  v["nodes"] = std::move(nodes);
  v["fuscript"] = r.fuscript;
  return v;
}

Json toggle_result_to_json(const ToggleResult& r) { return Json{{"ok", r.ok}}; }

Json connection_result_to_json(const ConnectionStatus& r) {
  Json v = Json::object();
  v["status"] = r.status;
  v["connected"] = r.connected;
  return v;
}

}  // namespace kivo
