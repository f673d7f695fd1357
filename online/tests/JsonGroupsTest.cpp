// Group paths of an online output's JSON document, from the layout's group
// items and the names of their sources.
#include <gtest/gtest.h>

#include "layout/CRynexShared.h"
#include "layout/ItemCatalogue.h"
#include "online/CRynexOutputList.h"
#include "online/ItemPosition.h"
#include "online/JsonGroups.h"

#include <json/json.h>

#include <memory>
#include <sstream>

namespace {

// The reference is taken before the item moves into the layout and stays valid, because only the
// owning pointer moves. Callers rely on that to set sourceIds afterwards.
CRynexItem& AddGroup(CRynex& layout, int id, std::initializer_list<std::pair<int, const char*>> subs) {
  auto group = std::make_unique<CRynexItem>(id);
  for (const auto& [subId, text] : subs) group->AddSubItem(std::make_unique<CRynexItem>(subId)).valueText = text;
  CRynexItem& ref = *group;
  layout.AddItem(std::move(group));
  return ref;
}

}  // namespace

TEST(JsonGroups, PathsByGroupWithoutDefinitions) {
  CRynexShared none;
  CRynex layout;
  layout.AddItem(std::make_unique<CRynexItem>(24));
  CRynexItem& vessel = AddGroup(layout, 49, {{50, "1"}});
  CRynexItem& fixed = AddGroup(layout, 57, {{58, "2"}});
  // The value -1 stands for the steered node, so its name needs no definition, and none holds
  // none.
  fixed.sourceIds[CRynexItem::SlotNode1] = -1;
  CRynexItem& mainline = AddGroup(layout, 83, {{84, "ML 7"}, {85, "x"}});
  CRynexItem& result = AddGroup(layout, 343, {{344, "3"}});
  result.sourceIds[CRynexItem::SlotNode1] = -2;
  result.sourceIds[CRynexItem::SlotAdjustment1] = -1;
  CRynexItem& dredge = AddGroup(layout, 522, {{523, "4"}});
  // Heads count from zero here and from one in the path, so 1 gives "Hd2". Node 5 and computation
  // 0 find no definition and take the "Unknown" texts. The path joins group, computation, node and
  // head in that order.
  dredge.sourceIds[CRynexItem::SlotHead] = 1;
  dredge.sourceIds[CRynexItem::SlotNode1] = 5;
  dredge.sourceIds[CRynexItem::SlotAdjustment1] = 0;
  CRynexItem& profile = AddGroup(layout, 154, {{155, "5"}});

  JsonGroupMap groups;
  AssignJsonGroups(none, layout, groups);
  EXPECT_EQ(groups[layout.items[0].get()], GetItemName(24));
  EXPECT_EQ(groups[vessel.subItems[0].get()], GetItemName(49));
  EXPECT_EQ(groups[&fixed], GetItemName(57) + ".Steered Node");
  // A mainline's path is the text of its sub-item 84, without the catalogue name of group 83.
  EXPECT_EQ(groups[mainline.subItems[1].get()], "ML 7");
  EXPECT_EQ(groups[result.subItems[0].get()], GetItemName(343) + ".Priority.Export Node");
  EXPECT_EQ(groups[&dredge], GetItemName(522) + ".Unknown Computation.Unknown Node.Hd2");
  // Absence is tested with count, since operator[] would insert an empty path and hide the
  // difference.
  EXPECT_FALSE(groups.count(&profile)) << "groups without a rule get no path";
  EXPECT_FALSE(groups.count(profile.subItems[0].get()));
}

TEST(JsonGroups, NameLookups) {
  CRynexShared none;
  EXPECT_EQ(JsonNodeName(none, -1), "Steered Node");
  EXPECT_EQ(JsonNodeName(none, -2), "Export Node");
  EXPECT_EQ(JsonNodeName(none, 0), "Unknown Node");
  EXPECT_EQ(JsonNodeName(none, 4), "Unknown Node");
  EXPECT_EQ(JsonComputationName(none, -1), "Priority");
  EXPECT_EQ(JsonComputationName(none, -3), "Unknown Computation");
  EXPECT_EQ(JsonObjectName(none, 1, 1), "");
  EXPECT_EQ(JsonObservationName(none, 1), "");
  // System 3 is not defined, so the name falls back to that of catalogue item 241.
  EXPECT_EQ(JsonSystemGroupName(none, 3, 241), GetItemName(241));
}

TEST(JsonGroups, ResolvedOutputNestsItsMembers) {
  CRynexOutputList list;
  CRynexEncode& output = *list.AddEncode();
  output.Layout.header.output.outputType = 1;
  output.Layout.header.output.terminator = 0;
  CRynexItem& fixed = AddGroup(output.Layout, 57, {{58, "2"}});
  fixed.sourceIds[CRynexItem::SlotNode1] = -1;
  list.ResolveItems();
  ASSERT_EQ(output.Items.size(), 1u);
  Json::Value root;
  std::istringstream(output.GetOutputText()) >> root;
  // The member key is the item's name with spaces turned into underscores, while the group key
  // "Steered Node" keeps its space.
  std::string key = GetItemName(58, true);
  for (char& c : key)
    if (c == ' ') c = '_';
  EXPECT_TRUE(root[GetItemName(57)]["Steered Node"].isMember(key)) << output.GetOutputText();
}

TEST(ItemPosition, TopLevelAndSubItems) {
  CRynex layout;
  layout.AddItem(std::make_unique<CRynexItem>(24));
  CRynexItem& group = AddGroup(layout, 49, {{50, "a"}, {51, "b"}});
  // A top-level item reports its index and sub -1. A sub-item reports both indices, so "b" in the
  // second group is (1, 1). An item outside the layout resets both to -1, even after an earlier
  // hit.
  int top = 0, sub = 0;
  EXPECT_TRUE(FindItemPosition(layout, layout.items[0].get(), top, sub));
  EXPECT_EQ(std::make_pair(top, sub), std::make_pair(0, -1));
  EXPECT_TRUE(FindItemPosition(layout, group.subItems[1].get(), top, sub));
  EXPECT_EQ(std::make_pair(top, sub), std::make_pair(1, 1));
  CRynexItem stranger(24);
  EXPECT_FALSE(FindItemPosition(layout, &stranger, top, sub));
  EXPECT_EQ(std::make_pair(top, sub), std::make_pair(-1, -1));
  EXPECT_FALSE(FindItemPosition(layout, nullptr, top, sub));
}

TEST(JsonGroups, NumbersKeepFifteenSignificantDigits) {
  CRynexItem value(36);
  CRynexItem easting(36);
  // The number format does not pad the JSON number: two decimals would make the text "12.30", but
  // the document holds 12.3. The easting's ten digits must come out without binary rounding noise
  // behind them.
  value.property.nrFormat->type = CRynexNrFormat::TypeDecimals2;
  value.SetValueDouble(12.3);
  easting.property.nrFormat->type = CRynexNrFormat::TypeDecimals4;
  easting.SetValueDouble(589044.8439);
  const std::string one = GetOutputJson({&value}, {});
  const std::string two = GetOutputJson({&easting}, {});
  EXPECT_NE(one.find(":12.3}"), std::string::npos) << one;
  EXPECT_NE(two.find(":589044.8439}"), std::string::npos) << two;
}
