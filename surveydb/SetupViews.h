#pragma once
// Filling the set-up views of the programs (trees of systems, observations,
// nodes and objects; combo boxes of nodes and computation set-ups). The
// controls belong to the user interface; it implements these two small
// interfaces over its own widgets.
#include <cstdint>
#include <string>

#include "surveydb/DefinitionRecords.h"

class CObsDefList;
class CNodeDefList;
class CSysDefList;
class CAdjDefList;
class CAdjustDef;

class ISetupTree {
 public:
  using Item = std::intptr_t;
  static constexpr Item kRoot = 0;
  virtual ~ISetupTree() = default;
  // Inserts an item as the last child of the parent.
  virtual Item InsertItem(Item parent, const std::string& text, int image, int selectedImage,
                          const void* data) = 0;
  virtual void DeleteItem(Item item) = 0;
  virtual bool HasChildren(Item item) const = 0;
};

class ISetupCombo {
 public:
  virtual ~ISetupCombo() = default;
  virtual void ResetContent() = 0;
  virtual void SetRedraw(bool on) = 0;
  // Appends an item and returns its index.
  virtual int AddString(const std::string& text, std::intptr_t data) = 0;
  virtual void SetCurSel(int index) = 0;
  virtual int GetCount() const = 0;
  // Editing in place; a list that cannot edit keeps the defaults.
  virtual int GetCurSel() const { return -1; }
  virtual std::intptr_t GetItemData(int) const { return -1; }
  virtual std::string GetText(int) const { return {}; }
  // Inserts before `index` (at the end for -1) and returns the new index.
  virtual int InsertString(int, const std::string& text, std::intptr_t data) { return AddString(text, data); }
  virtual void DeleteString(int) {}
};

ISetupTree::Item InsertObservationTreeItem(ISetupTree& tree, ISetupTree::Item parent, const sObsDef& d, int base);
ISetupTree::Item InsertNodeTreeItem(ISetupTree& tree, ISetupTree::Item parent, const sNodeDef& d, int base);
ISetupTree::Item InsertObjectTreeItem(ISetupTree& tree, ISetupTree::Item parent, const sObjDef& d, int base);
ISetupTree::Item InsertSystemTreeItem(ISetupTree& tree, ISetupTree::Item parent, const sSysDef& d, int base);
ISetupTree::Item AddSetupTreeItem(ISetupTree& tree, ISetupTree::Item parent, const CAdjustDef& setup, int image);

// Observations (3.121).
void FillTreeByFromNode(const CObsDefList& list, ISetupTree& tree, ISetupTree::Item parent, std::int32_t nodeId,
                        int base);
void FillTreeBySystem(const CObsDefList& list, ISetupTree& tree, ISetupTree::Item parent, std::int32_t systemId,
                      int base, const CNodeDefList& nodes, int nodeBase);
void FillTreeBySystemPlain(const CObsDefList& list, ISetupTree& tree, ISetupTree::Item parent,
                           std::int32_t systemId, int base);
// Nodes (3.122).
void FillTreeWithObjectNodes(const CNodeDefList& list, ISetupTree& tree, ISetupTree::Item parent,
                             std::int32_t objectId, int base);
int FillComboBox(const CNodeDefList& list, ISetupCombo& combo, std::int32_t selectedNodeId, std::int32_t objectId);
// Computation set-ups (3.140).
void AddObservationsToTree(const CAdjDefList& list, ISetupTree& tree, ISetupTree::Item parent,
                           std::int32_t systemId, int base);
int FillComboBox(const CAdjDefList& list, ISetupCombo& combo, std::int32_t selectedId, bool withPriorityItem);
// The set-up tree of systems with their observations (mode 0) or of all
// observations (mode 1).
void FillSetupTree(int mode, ISetupTree& tree, ISetupTree::Item parent, const CObsDefList& observations,
                   const CSysDefList& systems, bool skipOffsetSystems);
