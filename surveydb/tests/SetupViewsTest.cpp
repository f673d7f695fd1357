// Filling set-up trees and combo boxes through a recording fake control.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "surveydb/CAdjDefList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/SetupViews.h"
#include "surveydb/TypeCodes.h"

namespace {

// Records insertions in a map keyed by handles that count up from 1 and are not reused after a
// deletion. Iteration therefore follows the order of insertion, so Children returns siblings in
// that order and items.at(1) is the first item a fill created.
struct FakeTree : ISetupTree {
  struct Node {
    Item parent;
    std::string text;
    int image;
    const void* data;
  };
  std::map<Item, Node> items;
  Item next = 1;
  Item InsertItem(Item parent, const std::string& text, int image, int selected, const void* data) override {
    // Checked at each insertion, so every fill in these tests must pass the same image for both
    // states.
    EXPECT_EQ(image, selected);
    items[next] = {parent, text, image, data};
    return next++;
  }
  // Removes this one entry; children keep their parent handle and stay in the map.
  void DeleteItem(Item item) override { items.erase(item); }
  bool HasChildren(Item item) const override {
    for (const auto& [id, n] : items)
      if (n.parent == item) return true;
    return false;
  }
  std::vector<std::string> Children(Item parent) const {
    std::vector<std::string> out;
    for (const auto& [id, n] : items)
      if (n.parent == parent) out.push_back(n.text);
    return out;
  }
};

struct FakeCombo : ISetupCombo {
  std::vector<std::pair<std::string, std::intptr_t>> entries;
  int selected = -1;
  // Leaves selected alone, so after a refill the old index stands until SetCurSel is called.
  void ResetContent() override { entries.clear(); }
  void SetRedraw(bool) override {}
  int AddString(const std::string& text, std::intptr_t data) override {
    entries.emplace_back(text, data);
    return static_cast<int>(entries.size()) - 1;
  }
  void SetCurSel(int index) override { selected = index; }
  int GetCount() const override { return static_cast<int>(entries.size()); }
};

sObsDef Obs(std::int32_t id, std::int32_t system, std::int32_t type, std::int32_t from, const char* name) {
  sObsDef o{};
  o.nObsId = id;
  o.nSystemId = system;
  o.nObsType = type;
  o.nFromNodeId = from;
  CopyFixedText(o.szName, name, 60);
  return o;
}

}  // namespace

TEST(SetupViews, SystemTreesAndObservationItems) {
  // System 2 has three observations, but the two made from satellite node 50001 become one item
  // that carries the node's name. The fourth observation belongs to system 9 and is left out.
  CObsDefList observations;
  observations.Append(Obs(1, 2, 30, 30001, "Lat"));
  observations.Append(Obs(2, 2, 33, 50001, "Sat 1"));
  observations.Append(Obs(3, 2, 33, 50001, "Sat 1 again"));
  observations.Append(Obs(4, 9, 1, 30001, "Range"));
  CNodeDefList nodes;
  sNodeDef sat{};
  sat.nNodeId = 50001;
  sat.nNodeType = 5;
  CopyFixedText(sat.szName, "PRN 1", 60);
  nodes.Append(sat);

  FakeTree tree;
  FillTreeBySystem(observations, tree, ISetupTree::kRoot, 2, 100, nodes, 200);
  EXPECT_EQ(tree.Children(ISetupTree::kRoot), (std::vector<std::string>{"Lat", "PRN 1"}));
  EXPECT_EQ(tree.items.at(1).image, 100 + ObservationTreeImage(30));
  // Plain observations take their image from the first base, 100, and satellite nodes from the
  // second, 200.
  EXPECT_EQ(tree.items.at(2).image, 200 + NodeTreeImage(5));

  FakeTree byNode;
  // Only the from-node counts here, so "Range" of system 9 appears beside "Lat" of system 2.
  FillTreeByFromNode(observations, byNode, ISetupTree::kRoot, 30001, 0);
  EXPECT_EQ(byNode.Children(ISetupTree::kRoot), (std::vector<std::string>{"Lat", "Range"}));

  CSysDefList systems;
  for (std::int32_t id : {2, 5}) {
    sSysDef s{};
    s.nSystemId = id;
    s.nSystemType = 12;
    CopyFixedText(s.szName, id == 2 ? "GNSS" : "Empty", 60);
    systems.Append(s);
  }
  FakeTree setup;
  FillSetupTree(0, setup, ISetupTree::kRoot, observations, systems, false);
  EXPECT_EQ(setup.Children(ISetupTree::kRoot), (std::vector<std::string>{"GNSS"})) << "systems without observations go";
  // The system's image is its type added to a base of 40.
  EXPECT_EQ(setup.items.at(1).image, 40 + 12);
}

TEST(SetupViews, ComboBoxes) {
  CNodeDefList nodes;
  for (std::int32_t id : {30001, 30002, 40001}) {
    sNodeDef n{};
    n.nNodeId = id;
    // Integer division gives object 3 for 30001 and 30002 and object 4 for 40001.
    n.nObjectId = id / 10000;
    CopyFixedText(n.szName, std::to_string(id).c_str(), 60);
    nodes.Append(n);
  }
  FakeCombo combo;
  // Object 3 limits the list to two nodes, with 30002 at index 1. Object 0 below means no limit,
  // and the result of 3 instead of 5 shows that the earlier entries were cleared.
  EXPECT_EQ(FillComboBox(nodes, combo, 30002, 3), 2);
  EXPECT_EQ(combo.selected, 1);
  EXPECT_EQ(FillComboBox(nodes, combo, 40001, 0), 3);

  CAdjDefList setups;
  setups.Append(std::make_unique<CAdjustDef>(4, "Main"));
  FakeCombo adj;
  // The true flag puts a general entry in front of the single setup, and id 0 selects it. Without
  // the flag, "Main" moves up to index 0.
  EXPECT_EQ(FillComboBox(setups, adj, 0, true), 2);
  EXPECT_EQ(adj.entries[0].first, "From Priority List");
  EXPECT_EQ(adj.selected, 0);
  EXPECT_EQ(FillComboBox(setups, adj, 4, false), 1);
  EXPECT_EQ(adj.selected, 0);
  // The entry's data is the address of the setup owned by the list, so it is valid only while the
  // list keeps that element.
  EXPECT_EQ(adj.entries[0].second, reinterpret_cast<std::intptr_t>(setups.GetAt(0)));
}
