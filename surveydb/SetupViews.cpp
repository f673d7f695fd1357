/*
 * Fills tree and combo controls from the definition lists, reaching the widgets only through
 * ISetupTree and ISetupCombo. A tree item carries the address of its record as item data, so the
 * records must stay alive and in place for as long as that data is used. Where a function takes a
 * base, it adds the type's image number to it, so several kinds of item can share one image list.
 * The tree fillers append to what the parent already holds, while the combo fillers empty the
 * control first.
 */
#include "surveydb/SetupViews.h"

#include <set>

#include "surveydb/CAdjDefList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/TypeCodes.h"

namespace {

// The same image serves the normal and the selected state, so selecting an item does not change
// its picture.
ISetupTree::Item Insert(ISetupTree& tree, ISetupTree::Item parent, const std::string& text, int image,
                        const void* data) {
  return tree.InsertItem(parent, text, image, image, data);
}

}  // namespace

ISetupTree::Item InsertObservationTreeItem(ISetupTree& tree, ISetupTree::Item parent, const sObsDef& d, int base) {
  return Insert(tree, parent, FixedText(d.szName), base + ObservationTreeImage(d.nObsType), &d);
}

ISetupTree::Item InsertNodeTreeItem(ISetupTree& tree, ISetupTree::Item parent, const sNodeDef& d, int base) {
  return Insert(tree, parent, FixedText(d.szName), base + NodeTreeImage(d.nNodeType), &d);
}

ISetupTree::Item InsertObjectTreeItem(ISetupTree& tree, ISetupTree::Item parent, const sObjDef& d, int base) {
  return Insert(tree, parent, FixedText(d.szName), base + ObjectTreeImage(d.nObjectType, d.nObjectId), &d);
}

// The system type itself is the image offset, with no table between: base 40 and type 20 give
// image 60.
ISetupTree::Item InsertSystemTreeItem(ISetupTree& tree, ISetupTree::Item parent, const sSysDef& d, int base) {
  return Insert(tree, parent, FixedText(d.szName), base + d.nSystemType, &d);
}

ISetupTree::Item AddSetupTreeItem(ISetupTree& tree, ISetupTree::Item parent, const CAdjustDef& setup, int image) {
  return Insert(tree, parent, setup.GetName(), image, &setup);
}

void FillTreeByFromNode(const CObsDefList& list, ISetupTree& tree, ISetupTree::Item parent, std::int32_t nodeId,
                        int base) {
  // Type 33 is left out here; FillTreeBySystem shows such observations through their from node
  // instead.
  for (const auto& o : list)
    if (o->nObsType != 33 && o->nFromNodeId == nodeId) InsertObservationTreeItem(tree, parent, *o, base);
}

void FillTreeBySystem(const CObsDefList& list, ISetupTree& tree, ISetupTree::Item parent, std::int32_t systemId,
                      int base, const CNodeDefList& nodes, int nodeBase) {
  // Several type 33 observations can share a from node; the set makes this call insert that node
  // once.
  std::set<std::int32_t> nodesShown;
  for (const auto& o : list) {
    if (o->nSystemId != systemId) continue;
    if (o->nObsType != 33) {
      InsertObservationTreeItem(tree, parent, *o, base);
      continue;
    }
    const sNodeDef* node = nodes.FindNode(o->nFromNodeId);
    if (node && nodesShown.insert(node->nNodeId).second) InsertNodeTreeItem(tree, parent, *node, nodeBase);
  }
}

void FillTreeBySystemPlain(const CObsDefList& list, ISetupTree& tree, ISetupTree::Item parent,
                           std::int32_t systemId, int base) {
  for (const auto& o : list)
    if (o->nSystemId == systemId) InsertObservationTreeItem(tree, parent, *o, base);
}

void FillTreeWithObjectNodes(const CNodeDefList& list, ISetupTree& tree, ISetupTree::Item parent,
                             std::int32_t objectId, int base) {
  for (const auto& n : list)
    if (n->nObjectId == objectId) InsertNodeTreeItem(tree, parent, *n, base);
}

int FillComboBox(const CNodeDefList& list, ISetupCombo& combo, std::int32_t selectedNodeId, std::int32_t objectId) {
  combo.ResetContent();
  for (const auto& n : list) {
    // An objectId of 0 or less lists the nodes of all objects.
    if (objectId > 0 && n->nObjectId != objectId) continue;
    const int index = combo.AddString(FixedText(n->szName), n->nNodeId);
    if (n->nNodeId == selectedNodeId) combo.SetCurSel(index);
  }
  return combo.GetCount();
}

// An observation used by two set-ups is inserted twice, since repeats are not filtered. Entries
// without an observation are skipped.
void AddObservationsToTree(const CAdjDefList& list, ISetupTree& tree, ISetupTree::Item parent,
                           std::int32_t systemId, int base) {
  for (const auto& s : list.Setups())
    for (const auto& e : s->Entries())
      if (e->pObs && e->pObs->nSystemId == systemId) InsertObservationTreeItem(tree, parent, *e->pObs, base);
}

int FillComboBox(const CAdjDefList& list, ISetupCombo& combo, std::int32_t selectedId, bool withPriorityItem) {
  combo.ResetContent();
  combo.SetRedraw(false);
  if (withPriorityItem && !list.IsEmpty()) {
    // The extra item has data 0, which tells it from the set-ups, whose data is an object address.
    const int index = combo.AddString("From Priority List", 0);
    if (selectedId == 0) combo.SetCurSel(index);
  }
  for (const auto& s : list.Setups()) {
    const int index = combo.AddString(s->GetName(), reinterpret_cast<std::intptr_t>(s.get()));
    if (s->GetId() == selectedId) combo.SetCurSel(index);
  }
  combo.SetRedraw(true);
  return combo.GetCount();
}

void FillSetupTree(int mode, ISetupTree& tree, ISetupTree::Item parent, const CObsDefList& observations,
                   const CSysDefList& systems, bool skipOffsetSystems) {
  if (mode == 0) {
    for (const auto& s : systems) {
      if (s->nSystemType == 18 || (skipOffsetSystems && s->nSystemType == 16)) continue;
      // The image ranges do not overlap: system types 1 to 46 take 41 to 86, and observations
      // start at 87.
      const ISetupTree::Item item = InsertSystemTreeItem(tree, parent, *s, 40);
      FillTreeBySystemPlain(observations, tree, item, s->nSystemId, 87);
      // The system had to go in first to be the parent of its observations; left without children,
      // it is taken out again.
      if (!tree.HasChildren(item)) tree.DeleteItem(item);
    }
  } else if (mode == 1) {
    for (const auto& o : observations) InsertObservationTreeItem(tree, parent, *o, 87);
  }
}
