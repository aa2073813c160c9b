/*
 * Compares generated Lua programs byte for byte with text spelled out here. A program is a header
 * that fetches the timeline and its clips, one protected line for each switch, and a final print
 * of how many switches succeeded. The single form acts on the current clip and its colour group,
 * the batch form on the clips of all video tracks.
 */
#include "node/toggle_scripts.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Each missing object ends the program with "0" printed, the same output as when no switch
// succeeded. Defined ahead of the two headers because they copy it during initialisation, which
// runs in order of definition.
const std::string kGuards =
    "local pm=resolve:GetProjectManager() if pm==nil then print(\"0\") return end\n"
    "local proj=pm:GetCurrentProject() if proj==nil then print(\"0\") return end\n"
    "local tl=proj:GetCurrentTimeline() if tl==nil then print(\"0\") return end\n";

// A missing clip does not end the program here: item and grp stay nil, the clip and group lines
// skip themselves, and timeline switches still run.
const std::string kSingleHeader = kGuards +
    "local item=tl:GetCurrentVideoItem()\n"
    "local grp=item~=nil and item:GetColorGroup() or nil\n"
    "local ok=0\n";

// A track that returns no list is skipped, so all_items may end up empty.
const std::string kBatchHeader = kGuards +
    "local all_items={}\n"
    "local tc=tl:GetTrackCount(\"video\")\n"
    "for t=1,tc do\n"
    "local items=tl:GetItemListInTrack(\"video\",t)\n"
    "if items then for _,vitem in ipairs(items) do table.insert(all_items,vitem) end end\n"
    "end\n"
    "local ok=0\n";

// Identical in both programs, since the timeline's graph does not depend on a clip. The pcall
// keeps an error in one switch from stopping the lines after it.
const std::string kTimeline12Off =
    "pcall(function() local g=tl:GetNodeGraph() if g~=nil and g:SetNodeEnabled(12,false) then "
    "ok=ok+1 end end)";

TEST(ToggleScripts, SingleProgramByteForByte) {
  using enum NodeLevel;
  // Clip 2 is listed twice and must be emitted twice: the order is kept and repeats are not
  // merged.
  const std::vector<NodeSwitch> toggles = {{timeline, 12}, {clip, 2}, {group_pre, 3},
                                           {group_post, 4}, {clip, 2}};
  const std::string expect =
      kSingleHeader + kTimeline12Off + "\n" +
      "pcall(function() if item~=nil then local g=item:GetNodeGraph() if g~=nil and "
      "g:SetNodeEnabled(2,false) then ok=ok+1 end end end)\n"
      "pcall(function() if grp~=nil then local g=grp:GetPreClipNodeGraph() if g~=nil and "
      "g:SetNodeEnabled(3,false) then ok=ok+1 end end end)\n"
      "pcall(function() if grp~=nil then local g=grp:GetPostClipNodeGraph() if g~=nil and "
      "g:SetNodeEnabled(4,false) then ok=ok+1 end end end)\n"
      "pcall(function() if item~=nil then local g=item:GetNodeGraph() if g~=nil and "
      "g:SetNodeEnabled(2,false) then ok=ok+1 end end end)\n"
      "print(ok)";
  EXPECT_EQ(build_toggle_script(toggles, false), expect);
}

TEST(ToggleScripts, BatchProgramByteForByte) {
  using enum NodeLevel;
  const std::vector<NodeSwitch> toggles = {{timeline, 12}, {clip, 1}, {group_pre, 2},
                                           {group_post, 3}};
  // Clip and group switches loop over the clips inside one pcall, so ok rises once for each clip
  // that accepts: with three clips, a clip switch can add 3 while the timeline switch adds at most
  // 1.
  const std::string expect =
      kBatchHeader + kTimeline12Off + "\n" +
      "pcall(function() for _,vitem in ipairs(all_items) do local g=vitem:GetNodeGraph() if "
      "g~=nil and g:SetNodeEnabled(1,false) then ok=ok+1 end end end)\n"
      "pcall(function() for _,vitem in ipairs(all_items) do local grp=vitem:GetColorGroup() if "
      "grp~=nil then local g=grp:GetPreClipNodeGraph() if g~=nil and g:SetNodeEnabled(2,false) "
      "then ok=ok+1 end end end end)\n"
      "pcall(function() for _,vitem in ipairs(all_items) do local grp=vitem:GetColorGroup() if "
      "grp~=nil then local g=grp:GetPostClipNodeGraph() if g~=nil and g:SetNodeEnabled(3,false) "
      "then ok=ok+1 end end end end)\n"
      "print(ok)";
  EXPECT_EQ(build_batch_toggle_script(toggles, false), expect);
}

TEST(ToggleScripts, NoToggleLeavesAnEmptyLine) {
  // The header already ends in a newline, and the empty body is joined to the print line by
  // another one.
  EXPECT_EQ(build_toggle_script({}, true), kSingleHeader + "\nprint(ok)");
  EXPECT_EQ(build_batch_toggle_script({}, true), kBatchHeader + "\nprint(ok)");
  // The largest 32-bit node number has to be written unsigned, not as -1.
  EXPECT_NE(build_toggle_script({{NodeLevel::clip, 4294967295u}}, true)
                .find("SetNodeEnabled(4294967295,true)"),
            std::string::npos);
}

TEST(ToggleScripts, LevelNamesAreExact) {
  EXPECT_EQ(node_level("group_post"), NodeLevel::group_post);
  // No case folding, trimming or prefix matching: "group" alone does not select either group
  // level.
  for (const char* other : {"Clip", "clip ", "", "group"}) EXPECT_FALSE(node_level(other)) << other;
}

}  // namespace
}  // namespace kivo
