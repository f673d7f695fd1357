/*
 * Holds the node table: it sorts the entries, turns them into cells, takes edits back as text and
 * checks them before the next page. Names are not stored in the entries but fetched through the
 * lookup each time a row or sort key is built. A table row has the same index as its entry, which
 * EditCell relies on, so indices taken before a sort no longer fit after it. Choices translate
 * between the stored codes and the texts of the cells in both directions.
 */
#include "programs/export/wizard/model/CNodeSelection.h"

#include <algorithm>
#include <strings.h>

#include "programs/export/wizard/model/WizardText.h"

namespace Kve::Wizard {

// The first match wins when a value occurs twice. An empty result means unknown, which EntryRow
// shows as "[unknown]".
std::string Choices::FindTextByValue(std::int32_t value) const {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] == value) return names[i];
  return std::string();
}

// Ignores case and gives -1 for a text that is not in the list. Both searches need names and
// values to have the same length, as one index serves both.
std::int32_t Choices::FindValueByText(const std::string& text) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (strcasecmp(names[i].c_str(), text.c_str()) == 0) return values[i];
  return -1;
}

CNodeSelection::CNodeSelection(NodeLookup lookup, Choices computations)
    : m_lookup(std::move(lookup)), m_computations(std::move(computations)) {}

Choices CNodeSelection::RecordTypeChoices() {
  Choices c;
  c.Add("P1 - Any position record", 20);
  c.Add("S1 - Fired energy source record", 21);
  c.Add("R1 - Receiver position record", 22);
  return c;
}

// The id is tested first, so the lookup is never asked here about an id of 0 or less.
bool CNodeSelection::Shown(const OgpNodeEntry& e) const { return e.nodeId > 0 && m_lookup(e.nodeId).defined; }

// Builds one text key per shown entry, sorts the keys and rebuilds the list from the indices they
// end with. Entries that are not shown get no key and so drop out of the list. Fewer than two
// entries or a column outside 0 to 6 leave everything as it is.
void CNodeSelection::SortEntries() {
  if (entries.size() < 2 || sortColumn < 0 || sortColumn >= 7) return;
  const int kind = kColumnKinds[sortColumn];
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const OgpNodeEntry& e = entries[i];
    if (!Shown(e)) continue;
    const NodeFacts f = m_lookup(e.nodeId);
    const char* node = f.nodeName.c_str();
    const char* object = f.objectName.c_str();
    std::string key;
    switch (kind) {
      case KindSelected: key = Format("%d %s %s", e.selected ? 1 : 0, object, node); break;
      case KindNode: key = Format("%s", node); break;
      case KindNodeId: key = Format("%d", e.nodeId); break;
      case KindObject: key = Format("%s %s", object, node); break;
      case KindObjectId: key = Format("%d", f.objectId); break;
      case KindComputation: key = Format("%d %s %s", e.computationId, object, node); break;
      default: key = Format("%d %s %s", e.recordType, object, node); break;
    }
    // Entry 4 with node id 100001 gets the key "100001#4" in the node id column.
    keys.push_back(Format("%s#%d", key.c_str(), int(i)));
  }
  // The index after the last '#' keeps equal keys apart; the texts compare
  // as texts, so node 100001 comes before node 20001.
  std::stable_sort(keys.begin(), keys.end(), [this](const std::string& a, const std::string& b) {
    const int order = strcasecmp(a.c_str(), b.c_str());
    return ascending ? order < 0 : order > 0;
  });
  std::vector<OgpNodeEntry> sorted;
  // rfind is needed because a name may itself contain '#': "Buoy#2#7" must yield 7. The indices
  // refer to the old order, so the result is collected in a second vector before it replaces the
  // entries.
  for (const std::string& key : keys) sorted.push_back(entries[std::stoul(key.substr(key.rfind('#') + 1))]);
  entries = std::move(sorted);
}

// A new column starts ascending and a repeated click turns the direction round. Both fields must
// be set before SortEntries, which reads them.
void CNodeSelection::OnHeaderClick(int column) {
  if (column != sortColumn)
    ascending = true;
  else
    ascending = !ascending;
  sortColumn = column;
  SortEntries();
}

Row CNodeSelection::EntryRow(std::size_t index) const {
  const OgpNodeEntry& e = entries[index];
  // An entry that is not shown still yields seven empty cells, which keeps the rows in step with
  // the entries.
  if (!Shown(e)) return Row(7);
  const NodeFacts f = m_lookup(e.nodeId);
  Row row(7);
  for (int col = 0; col < 7; ++col) {
    Cell& cell = row[std::size_t(col)];
    cell.itemData = std::int64_t(index);
    cell.fg = kWindowText;
    switch (kColumnKinds[col]) {
      case KindSelected:
        cell.text = e.selected ? "yes" : "no";
        cell.fg = e.selected ? kGreen : kDarkRed;
        cell.align = Align::Centre;
        break;
      case KindNode:
        cell.text = f.nodeName;
        cell.bg = kInfoBackground;
        cell.align = itemAlign;
        break;
      case KindObject:
        cell.text = f.objectName;
        cell.bg = kInfoBackground;
        cell.align = itemAlign;
        break;
      case KindComputation: {
        cell.align = propAlign;
        cell.text = m_computations.FindTextByValue(e.computationId);
        // Must look at the text before the next line replaces an empty one by "[unknown]". Id 0 is
        // red even if the list has a name for it, but only on selected entries.
        if (e.selected && (cell.text.empty() || e.computationId == 0)) cell.fg = kRed;
        if (cell.text.empty()) cell.text = "[unknown]";
        break;
      }
      case KindRecordType: {
        cell.align = propAlign;
        cell.text = RecordTypeChoices().FindTextByValue(e.recordType);
        if (e.selected && cell.text.empty()) cell.fg = kRed;
        if (cell.text.empty()) cell.text = "[unknown]";
        break;
      }
      case KindNodeId:
        cell.text = Format("%d", e.nodeId);
        cell.align = Align::Centre;
        cell.bg = kInfoBackground;
        break;
      default:
        cell.text = Format("%d", f.objectId);
        cell.align = Align::Centre;
        cell.bg = kInfoBackground;
        break;
    }
  }
  return row;
}

std::vector<Row> CNodeSelection::TableRows() const {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < entries.size(); ++i) rows.push_back(EntryRow(i));
  return rows;
}

// Only the selected, computation and record type columns can be edited; others are ignored.
// Anything but the exact text "yes" deselects. A computation text that is not in the list is
// stored as -1, which CheckNext counts as no computation. The entries are not sorted again here.
void CNodeSelection::EditCell(std::size_t index, int column, const std::string& text) {
  if (index >= entries.size() || column < 0 || column >= 7) return;
  OgpNodeEntry& e = entries[index];
  switch (kColumnKinds[column]) {
    case KindSelected: e.selected = text == "yes"; break;
    case KindComputation: e.computationId = m_computations.FindValueByText(text); break;
    case KindRecordType: e.recordType = RecordTypeChoices().FindValueByText(text); break;
    default: break;
  }
}

// Looks at all selected entries before deciding, so a missing computation anywhere is reported
// ahead of a missing record type, whatever their order in the table.
CNodeSelection::NextResult CNodeSelection::CheckNext() const {
  bool any = false, noComputation = false, noRecordType = false;
  for (const OgpNodeEntry& e : entries) {
    if (e.nodeId <= 0 || !e.selected) continue;
    any = true;
    noComputation |= e.computationId <= 0;
    noRecordType |= e.recordType == 0;
  }
  if (!any) return NextNoneSelected;
  if (noComputation) return NextNoComputation;
  return noRecordType ? NextNoRecordType : NextOk;
}

const char* CNodeSelection::NextMessage(NextResult result) {
  switch (result) {
    case NextNoneSelected: return "Please make one or more nodes selected in order to export";
    case NextNoComputation: return "Please select a computation for the selected node";
    case NextNoRecordType: return "Please select a data record type for the selected node";
    default: return "";
  }
}

}  // namespace Kve::Wizard
