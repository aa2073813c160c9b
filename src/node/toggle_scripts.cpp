#include "node/toggle_scripts.h"

#include <string_view>

namespace kivo {
namespace {

constexpr std::string_view kGuards =
    "local pm=resolve:GetProjectManager() if pm==nil then print(\"0\") return end\n"
    "local proj=pm:GetCurrentProject() if proj==nil then print(\"0\") return end\n"
    "local tl=proj:GetCurrentTimeline() if tl==nil then print(\"0\") return end\n";

constexpr std::string_view kSingleHeader =
    "local item=tl:GetCurrentVideoItem()\n"
    "local grp=item~=nil and item:GetColorGroup() or nil\n"
    "local ok=0\n";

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
  std::string_view level, head, tail;
};

constexpr std::string_view kSwitch = " if g~=nil and g:SetNodeEnabled(";

constexpr Template kTimeline{"timeline", "pcall(function() local g=tl:GetNodeGraph()",
                             ") then ok=ok+1 end end)"};

constexpr Template kSingle[] = {
    kTimeline,
    {"clip", "pcall(function() if item~=nil then local g=item:GetNodeGraph()",
     ") then ok=ok+1 end end end)"},
    {"group_pre", "pcall(function() if grp~=nil then local g=grp:GetPreClipNodeGraph()",
     ") then ok=ok+1 end end end)"},
    {"group_post", "pcall(function() if grp~=nil then local g=grp:GetPostClipNodeGraph()",
     ") then ok=ok+1 end end end)"},
};

constexpr Template kBatch[] = {
    kTimeline,
    {"clip", "pcall(function() for _,vitem in ipairs(all_items) do local g=vitem:GetNodeGraph()",
     ") then ok=ok+1 end end end)"},
    {"group_pre",
     "pcall(function() for _,vitem in ipairs(all_items) do local grp=vitem:GetColorGroup() if "
     "grp~=nil then local g=grp:GetPreClipNodeGraph()",
     ") then ok=ok+1 end end end end)"},
    {"group_post",
     "pcall(function() for _,vitem in ipairs(all_items) do local grp=vitem:GetColorGroup() if "
     "grp~=nil then local g=grp:GetPostClipNodeGraph()",
     ") then ok=ok+1 end end end end)"},
};

template <std::size_t N>
std::string build(std::string_view header, const Template (&templates)[N],
                  const ToggleList& toggles, bool enabled) {
  std::string script(kGuards);
  script.append(header);
  bool first = true;
  for (const auto& toggle : toggles) {
    if (toggle.size() < 2) continue;
    for (const auto& t : templates) {
      if (toggle[0] != t.level) continue;
      if (!first) script += '\n';
      first = false;
      script.append(t.head).append(kSwitch).append(toggle[1]).append(",");
      script.append(enabled ? "true" : "false").append(t.tail);
      break;
    }
  }
  script.append("\nprint(ok)");
  return script;
}

}  // namespace

std::string build_toggle_script(const ToggleList& toggles, bool enabled) {
  return build(kSingleHeader, kSingle, toggles, enabled);
}

std::string build_batch_toggle_script(const ToggleList& toggles, bool enabled) {
  return build(kBatchHeader, kBatch, toggles, enabled);
}

}  // namespace kivo
