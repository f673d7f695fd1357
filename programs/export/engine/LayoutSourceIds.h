#pragma once
// The ids a layout's items name (systems, nodes, computations,
// observations) looked up in what a run has: an id the survey lacks
// empties the item's fields, and a whole export when the item gives its
// positions. The export run and the wizard's summary ask the same lists.
#include <cstdint>
#include <string>
#include <vector>

class CNodeDefList;
class CObsDefList;
class CRynexItem;
class CRynexXml;
class CSysDefList;

struct SourceIdLists {
  const CSysDefList* systems = nullptr;
  const CNodeDefList* nodes = nullptr;
  const CObsDefList* observations = nullptr;
  // The computations (of the results file in a run); without them the
  // computation ids are not checked.
  const std::vector<std::int32_t>* computations = nullptr;
  // The results file's name, and whether it is there: results items read
  // nothing without it.
  std::string resultsPath;
  bool resultsMissing = false;
};

// Whether the id of the slot (CRynexItem::Slot) is in its list; a slot
// without its list has every id.
bool HasSourceId(const SourceIdLists& lists, int slot, std::int32_t id);

// What a layout's items name that the run lacks: a warning for each id
// (with the layout's line and the ids the survey has) and one for results
// items without the results file; `lostExport` names the layout when no
// position field of its output can be written because of them (every id
// but a special one counts: -1, -2, -3 and 0 are resolved by the run).
struct SourceIdFindings {
  std::vector<std::string> warnings;
  std::string lostExport;
};
SourceIdFindings CheckSourceIds(const CRynexXml& layout, const SourceIdLists& lists);

// Whether the layout reads the results file: through its items, or through
// its trigger (a node's updates).
bool ReadsResultsFile(const CRynexXml& layout);
