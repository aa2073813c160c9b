/*
 * Lists the nodes of the current Resolve timeline, clip and color group. A Lua script run through
 * the runner prints one JSON object whose keys are level names and whose values are lists of
 * [index, label] pairs. The output is parsed into a result that holds the non-empty levels, with
 * raw text and counts logged on the way. The connection check uses the same runner with a trivial
 * script.
 */
#include "node/node_query.h"

#include "node/fuscript_runner.h"
#include "core/json_values.h"
#include "core/logger.h"
#include "core/utf8_text.h"

namespace kivo {

// esc also writes "C" and "_" as \u escapes: the runner drops every output
// line holding "Copyright" and fails on "__NORESOLVE__", so no node label may
// spell either inside the one JSON line.
const std::string_view node_query_script = R"LUA(local parts={}
local function esc(s)
return (s:gsub('[%z\1-\31"\\C_]',function(c)
if c=='"' then return '\\"' elseif c=='\\' then return '\\\\' end
return string.format('\\u%04x',c:byte()) end))
end
local function level(name,g)
if g==nil then return end
local n=g:GetNumNodes()
if n==nil or n==0 then return end
local items={}
for i=1,n do
local l=g:GetNodeLabel(i)
if l==nil or l=="" then l=string.format("Node %02d",i) end
items[#items+1]=string.format('[%d,"%s"]',i,esc(tostring(l)))
end
parts[#parts+1]='"'..name..'":['..table.concat(items,",")..']'
end
local pm=resolve:GetProjectManager() if pm==nil then print("{}") return end
local proj=pm:GetCurrentProject() if proj==nil then print("{}") return end
local tl=proj:GetCurrentTimeline() if tl==nil then print("{}") return end
pcall(function() level("timeline",tl:GetNodeGraph()) end)
local item=tl:GetCurrentVideoItem()
if item~=nil then
pcall(function() level("clip",item:GetNodeGraph()) end)
pcall(function()
local grp=item:GetColorGroup()
if grp~=nil then
pcall(function() level("group_pre",grp:GetPreClipNodeGraph()) end)
pcall(function() level("group_post",grp:GetPostClipNodeGraph()) end)
end
end)
end
print("{"..table.concat(parts,",").."}")
)LUA";

namespace {

// Must match the names the script passes to level(). This order, not the script's, is the order of
// levels in the result.
constexpr std::string_view kLevels[] = {"group_pre", "clip", "group_post", "timeline"};

// Negative, fractional and non-numeric values become 0, which no real node has, as the script
// counts from 1.
std::uint32_t index_of(const Json& v) {
  if (v.is_number_unsigned()) return static_cast<std::uint32_t>(v.get<std::uint64_t>());
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0)
    return static_cast<std::uint32_t>(v.get<std::int64_t>());
  return 0;
}

std::vector<NodeItem> read_level(const Json& list) {
  std::vector<NodeItem> items;
  for (const auto& e : list) {
    // Malformed entries are dropped, while a pair whose label is not a string keeps its place with
    // an empty name.
    if (!e.is_array() || e.size() < 2) continue;
    items.push_back(NodeItem{index_of(e[0]), e[1].is_string() ? e[1].get<std::string>() : ""});
  }
  return items;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out.append(sep);
    out += parts[i];
  }
  return out;
}

}  // namespace

// Index 3 with the name "Blur" becomes "3:Blur".
std::vector<std::string> format_index_pairs(const std::vector<NodeItem>& items) {
  std::vector<std::string> out;
  out.reserve(items.size());
  for (const auto& item : items) out.push_back(std::to_string(item.index) + ":" + item.name);
  return out;
}

Outcome<NodeQueryResult> parse_node_query_output(const std::string& output) {
  Json doc;
  try {
    doc = Json::parse(output);
  } catch (const Json::parse_error& e) {
    const std::string why = json_error_text(e);
    log_line("api_query_parse_err",
             "parse_error=" + why + " raw=" + std::string(utf8_prefix_bytes(output, 200)));
    return Outcome<NodeQueryResult>::fail("Failed to parse node data: " + why);
  }
  NodeQueryResult result;
  // Valid JSON of another kind is a success with no levels, not a failure. The "{}" printed when
  // no project or timeline is open ends the same way, through the loop below.
  if (!doc.is_object()) {
    log_line("api_query_level", "parsed JSON is not an object");
    return result;
  }
  for (const auto level : kLevels) {
    const auto it = doc.find(std::string(level));
    // A missing key is normal: the script leaves out a level that has no graph or no nodes.
    if (it == doc.end() || !it->is_array()) {
      log_line("api_query_level", "level=" + std::string(level) + " count=0 (no data)");
      continue;
    }
    std::vector<NodeItem> items = read_level(*it);
    // Logged before the move below, which takes the items away.
    log_line("api_query_level", "level=" + std::string(level) +
                                    " count=" + std::to_string(items.size()) + " names=[" +
                                    join(format_index_pairs(items), ", ") + "]");
    if (!items.empty()) result.nodes.emplace_back(level, std::move(items));
  }
  return result;
}

Outcome<NodeQueryResult> query_nodes() {
  log_fields("api_query", "", "", "");
  auto run = run_fuscript(node_query_script);
  if (!run.ok) return Outcome<NodeQueryResult>::fail(run.error);
  log_line("api_query_raw", "raw_len=" + std::to_string(run.value.size()) +
                                " raw=" + std::string(utf8_prefix_bytes(run.value, 600)));
  return parse_node_query_output(run.value);
}

ConnectionStatus check_resolve_connection() {
  // The search runs only when no path is cached, and without any path the probe script is not
  // started. Connected means that this probe succeeded.
  auto path = cached_fuscript_path();
  if (!path) path = find_fuscript();
  const bool connected = path && run_fuscript("print(1)").ok;
  log_fields("api_check", "", connected ? "connected=true" : "connected=false", "");
  return connected ? ConnectionStatus{"ok", true} : ConnectionStatus{"disconnected", false};
}

}  // namespace kivo
