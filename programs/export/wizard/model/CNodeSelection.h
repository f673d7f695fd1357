#pragma once
// The node selection page's model: the copy of the OGP P1 layout's node
// list, its sort on a column, the cells' texts and colours and the check
// that Next runs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "programs/export/engine/OgpHeader.h"
#include "programs/export/wizard/model/WizardCell.h"

namespace Kve::Wizard {

// A choice list: texts paired with values.
struct Choices {
  std::vector<std::string> names;
  std::vector<std::int32_t> values;
  void Add(std::string name, std::int32_t value) {
    names.push_back(std::move(name));
    values.push_back(value);
  }
  // Empty when no entry has the value.
  std::string FindTextByValue(std::int32_t value) const;
  // Compared without case; -1 when none.
  std::int32_t FindValueByText(const std::string& text) const;
};

// What the page needs of the database's node and object definitions.
struct NodeFacts {
  bool defined = false;        // node and its object are defined
  std::string nodeName, objectName;
  std::int32_t objectId = 0;
};
using NodeLookup = std::function<NodeFacts(std::int32_t nodeId)>;

class CNodeSelection {
 public:
  // Column kinds in their fixed table order.
  enum Kind { KindSelected = 0, KindNode = 1, KindNodeId = 2, KindObject = 3, KindObjectId = 4,
              KindComputation = 5, KindRecordType = 6 };
  static constexpr int kColumnKinds[7] = {0, 1, 3, 5, 6, 2, 4};

  enum NextResult { NextOk = 0, NextNoneSelected, NextNoComputation, NextNoRecordType };

  CNodeSelection(NodeLookup lookup, Choices computations);

  std::vector<OgpNodeEntry> entries;
  // The editor's alignments of item and property cells ("4_ItemAlignment",
  // "4_PropAlignment": 0 left, 1 centre, 2 right).
  static Align AlignmentOf(std::int32_t setting) {
    return setting == 1 ? Align::Centre : setting == 2 ? Align::Right : Align::Left;
  }
  Align itemAlign = Align::Left, propAlign = Align::Left;
  std::int32_t sortColumn = 1;  // "Nodes.Col"
  bool ascending = true;        // "Nodes.Asc"

  static Choices RecordTypeChoices();
  const Choices& ComputationChoices() const { return m_computations; }

  void SortEntries();
  // A click on the title of a column (table order).
  void OnHeaderClick(int column);
  // Row `index + 1` of the table; empty for entries without a defined node.
  Row EntryRow(std::size_t index) const;
  std::vector<Row> TableRows() const;
  // A cell edit: the check box of column 0 ("yes"/"no" is the new state)
  // or the option text of the two combo columns.
  void EditCell(std::size_t index, int column, const std::string& text);
  NextResult CheckNext() const;
  static const char* NextMessage(NextResult result);

 private:
  bool Shown(const OgpNodeEntry& e) const;
  NodeLookup m_lookup;
  Choices m_computations;
};

}  // namespace Kve::Wizard
