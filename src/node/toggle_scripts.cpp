/*
 * Puts together the Lua program for a list of node switches. The text is guards, a header that
 * fetches what the switches work on, one protected call per switch, and a final print of the
 * count. The single and the batch form share the assembly and differ in header and line templates.
 * Level names become enum values before this point, so the request adds only decimal indexes and
 * the flag to the Lua.
 */
#include "node/toggle_scripts.h"

#include <string_view>

namespace kivo {
namespace {

// Each guard prints "0" and stops, so the caller still gets a number when no project or timeline
// is open.
constexpr std::string_view kGuards =
    "local pm=resolve:GetProjectManager() if pm==nil then print(\"0\") return end\n"
    "local proj=pm:GetCurrentProject() if proj==nil then print(\"0\") return end\n"
    "local tl=proj:GetCurrentTimeline() if tl==nil then print(\"0\") return end\n";

constexpr std::string_view kSingleHeader =
    "local item=tl:GetCurrentVideoItem()\n"
    "local grp=item~=nil and item:GetColorGroup() or nil\n"
    "local ok=0\n";

// Gathers the clips of all video tracks once, so each switch line below walks the same list.
constexpr std::string_view kBatchHeader =
    "local all_items={}\n"
    "local tc=tl:GetTrackCount(\"video\")\n"
    "for t=1,tc do\n"
    "local items=tl:GetItemListInTrack(\"video\",t)\n"
    "if items then for _,vitem in ipairs(items) do table.insert(all_items,vitem) end end\n"
    "end\n"
    "local ok=0\n";

// A line template split at its holes: head, switch call, index, ",", flag, tail.
struct Template {
  NodeLevel level;
  // The head must leave the node graph in a local `g`, and the tail must close every block the
  // head opened plus the `if` of the switch call. The clip line therefore needs three `end`s:
  // switch, item test, function.
  std::string_view head, tail;
};

// The switch adds to `ok` only when SetNodeEnabled returns a true value.
constexpr std::string_view kSwitch = " if g~=nil and g:SetNodeEnabled(";

constexpr Template kTimeline{NodeLevel::timeline, "pcall(function() local g=tl:GetNodeGraph()",
                             ") then ok=ok+1 end end)"};

constexpr Template kSingle[] = {
    kTimeline,
    {NodeLevel::clip, "pcall(function() if item~=nil then local g=item:GetNodeGraph()",
     ") then ok=ok+1 end end end)"},
    {NodeLevel::group_pre, "pcall(function() if grp~=nil then local g=grp:GetPreClipNodeGraph()",
     ") then ok=ok+1 end end end)"},
    {NodeLevel::group_post, "pcall(function() if grp~=nil then local g=grp:GetPostClipNodeGraph()",
     ") then ok=ok+1 end end end)"},
};

// The pcall stands around the clip loop, so a Lua error ends that switch's pass but not the later
// switches. Successes are counted per clip: one toggle confirmed on five clips adds 5, and a group
// shared by clips is visited once for each of them.
constexpr Template kBatch[] = {
    kTimeline,
    {NodeLevel::clip, "pcall(function() for _,vitem in ipairs(all_items) do local g=vitem:GetNodeGraph()",
     ") then ok=ok+1 end end end)"},
    {NodeLevel::group_pre,
     "pcall(function() for _,vitem in ipairs(all_items) do local grp=vitem:GetColorGroup() if "
     "grp~=nil then local g=grp:GetPreClipNodeGraph()",
     ") then ok=ok+1 end end end end)"},
    {NodeLevel::group_post,
     "pcall(function() for _,vitem in ipairs(all_items) do local grp=vitem:GetColorGroup() if "
     "grp~=nil then local g=grp:GetPostClipNodeGraph()",
     ") then ok=ok+1 end end end end)"},
};

// Writes one line per switch from the template of its level. In the single form, clip index 3 with
// enabled false ends in "if g~=nil and g:SetNodeEnabled(3,false) then ok=ok+1 end end end)". An
// empty list gives a program that prints 0.
template <std::size_t N>
std::string build(std::string_view header, const Template (&templates)[N],
                  const std::vector<NodeSwitch>& switches, bool enabled) {
  std::string script(kGuards);
  script.append(header);
  bool first = true;
  for (const auto& s : switches) {
    for (const auto& t : templates) {
      if (s.level != t.level) continue;
      // The header already ends its line, so a break is needed only between switches.
      if (!first) script += '\n';
      first = false;
      script.append(t.head).append(kSwitch).append(std::to_string(s.index)).append(",");
      script.append(enabled ? "true" : "false").append(t.tail);
      break;
    }
  }
  script.append("\nprint(ok)");
  return script;
}

}  // namespace

std::optional<NodeLevel> node_level(std::string_view text) {
  if (text == "timeline") return NodeLevel::timeline;
  if (text == "clip") return NodeLevel::clip;
  if (text == "group_pre") return NodeLevel::group_pre;
  if (text == "group_post") return NodeLevel::group_post;
  return std::nullopt;
}

std::string build_toggle_script(const std::vector<NodeSwitch>& switches, bool enabled) {
  return build(kSingleHeader, kSingle, switches, enabled);
}

std::string build_batch_toggle_script(const std::vector<NodeSwitch>& switches, bool enabled) {
  return build(kBatchHeader, kBatch, switches, enabled);
}

}  // namespace kivo
