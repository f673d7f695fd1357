#pragma once
// Filling the set-up views of the programs (trees of systems, observations,
// nodes and objects; combo boxes of nodes and computation set-ups). The
// controls belong to the user interface; it implements ISetupTree here and
// ISetupCombo (core) over its own widgets.
#include <cstdint>
#include <string>

#include "core/ISetupCombo.h"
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
