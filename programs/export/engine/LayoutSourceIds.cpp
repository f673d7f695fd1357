/*
 * Checks the source ids of a layout's items against the lists of a run and words the findings.
 * CheckSourceIds goes through the items once: each checked slot is looked up, a failure becomes a
 * warning, and the item's position fields are counted as lost. After the last item the two counts
 * tell whether any position field is left to write. A list that is null switches its check off, so
 * a caller can give just the lists it has.
 */
#include "programs/export/engine/LayoutSourceIds.h"

#include <algorithm>

#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "online/ItemSystems.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"

namespace {

struct CheckedSlot {
  int slot;
  const char* attribute;
  const char* kind;  // what the id names
};
// Only these slots are checked; an id in another slot of the item, such as its second observation,
// brings no warning.
constexpr CheckedSlot kCheckedSlots[] = {
    {CRynexItem::SlotSystem1, "SysId1", "system"},
    {CRynexItem::SlotNode1, "NodeId1", "node"},
    {CRynexItem::SlotAdjustment1, "AdjId1", "computation"},
    {CRynexItem::SlotObservation1, "ObsId1", "observation"},
};

// Ids from -3 to 0 pass unchecked; -4 and below are looked up like any positive id and reported
// when not found.
bool IsSpecialId(std::int32_t id) { return id >= -3 && id <= 0; }

// A null list gives no ids, the same as an empty one.
template <typename List, typename Id>
std::vector<std::int32_t> IdsOf(const List* list, Id id) {
  std::vector<std::int32_t> ids;
  if (list)
    for (const auto& record : *list) ids.push_back(id(*record));
  return ids;
}

// The systems an item can read are those of its kind (any for an item
// that is no sensor item).
std::vector<std::int32_t> KnownIds(const SourceIdLists& lists, int slot, int itemId) {
  switch (slot) {
    case CRynexItem::SlotSystem1: {
      // Filtered by the same test CheckSourceIds applies, so the warning offers only systems the
      // item would accept.
      std::vector<std::int32_t> ids;
      if (lists.systems)
        for (const auto& system : *lists.systems)
          if (ItemSystemFits(itemId, system->nSystemType)) ids.push_back(system->nSystemId);
      return ids;
    }
    case CRynexItem::SlotNode1: return IdsOf(lists.nodes, [](const auto& r) { return r.nNodeId; });
    case CRynexItem::SlotObservation1: return IdsOf(lists.observations, [](const auto& r) { return r.nObsId; });
    case CRynexItem::SlotAdjustment1: return lists.computations ? *lists.computations : std::vector<std::int32_t>{};
    default: return {};
  }
}

// Tells a list that is absent from one that is empty: an absent list stops the check, while an
// empty one makes every id that is looked up unknown.
bool HasList(const SourceIdLists& lists, int slot) {
  switch (slot) {
    case CRynexItem::SlotSystem1: return lists.systems != nullptr;
    case CRynexItem::SlotNode1: return lists.nodes != nullptr;
    case CRynexItem::SlotObservation1: return lists.observations != nullptr;
    case CRynexItem::SlotAdjustment1: return lists.computations != nullptr;
    default: return false;
  }
}

// Works on its own copy, which it sorts and frees of repeats, so the total counts distinct ids.
// With 45 of them the first 40 are shown, followed by ", ... (45 in all)".
std::string IdsText(std::vector<std::int32_t> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (ids.empty()) return "none";
  constexpr std::size_t kShown = 40;
  std::string text;
  for (std::size_t i = 0; i < ids.size() && i < kShown; ++i) text += (i ? ", " : "") + std::to_string(ids[i]);
  if (ids.size() > kShown) text += ", ... (" + std::to_string(ids.size()) + " in all)";
  return text;
}

// The items that take their values from the results file.
bool IsResultsItem(int itemId) {
  // The names are resolved to ids once, at the first call, and kept for later ones.
  static const std::vector<int> ids = [] {
    std::vector<int> list;
    for (const char* name : {"Node Result", "Line Offset", "Grid Result", "Computation Result"})
      list.push_back(ResolveItemName(name).itemId);
    return list;
  }();
  return std::find(ids.begin(), ids.end(), itemId) != ids.end();
}

// A field that gives a position: an easting, northing, latitude or longitude.
bool IsPositionField(int itemId) {
  // The blank before each word belongs to the match: a name that is just "Easting" does not count.
  const std::string name = GetItemName(itemId);
  for (const char* end : {" Easting", " Northing", " Latitude", " Longitude"})
    if (name.ends_with(end)) return true;
  return false;
}

// A line number of 0 or less is left out, and the file's path stands alone.
std::string AtLine(const CRynexXml& layout, const CRynexItem& item) {
  const int line = layout.GetItemLine(item);
  return layout.header.filePath + (line > 0 ? ", line " + std::to_string(line) : std::string());
}

}  // namespace

bool HasSourceId(const SourceIdLists& lists, int slot, std::int32_t id) {
  switch (slot) {
    case CRynexItem::SlotSystem1: return !lists.systems || lists.systems->FindSystem(id);
    case CRynexItem::SlotNode1: return !lists.nodes || lists.nodes->FindNode(id);
    case CRynexItem::SlotObservation1: return !lists.observations || lists.observations->FindObservation(id);
    case CRynexItem::SlotAdjustment1:
      return !lists.computations ||
             std::find(lists.computations->begin(), lists.computations->end(), id) != lists.computations->end();
    default: return true;
  }
}

SourceIdFindings CheckSourceIds(const CRynexXml& layout, const SourceIdLists& lists) {
  SourceIdFindings findings;
  // `positions` counts every position field of the layout and `lost` those whose item lacks a
  // source; their equality at the end means that none can be written.
  std::size_t positions = 0, lost = 0;
  bool lostById = false;
  bool resultsWarned = false;
  for (const auto& item : layout.items) {
    bool missing = false;
    for (const CheckedSlot& checked : kCheckedSlots) {
      const std::int32_t id = item->sourceIds[static_cast<std::size_t>(checked.slot)];
      // HasList also guards the lookup below, which uses `lists.systems` without testing it again.
      if (IsSpecialId(id) || !HasList(lists, checked.slot)) continue;
      const bool known = HasSourceId(lists, checked.slot, id);
      const sSysDef* system = checked.slot == CRynexItem::SlotSystem1 ? lists.systems->FindSystem(id) : nullptr;
      // An unknown system counts as fitting, so that it is reported as absent from the database
      // and not as one of the wrong kind.
      const bool fits = !system || ItemSystemFits(item->itemId, system->nSystemType);
      if (known && fits) continue;
      // One bad slot is enough to lose all the item's position fields, even when its other ids are
      // good; the loop goes on so that each bad slot gets its warning.
      missing = true;
      const bool computation = checked.slot == CRynexItem::SlotAdjustment1;
      const std::string what = known ? std::string("a system of a kind the item cannot read")
                                     : std::string("no ") + checked.kind + " of the " +
                                           (computation ? "results file" : "database");
      findings.warnings.push_back(AtLine(layout, *item) + ": " + checked.attribute + " " + std::to_string(id) +
                                  " of item \"" + GetItemName(item->itemId) + "\" is " + what + " (its " +
                                  checked.kind + "s" + (checked.slot == CRynexItem::SlotSystem1 ? " of that kind" : "") +
                                  ": " + IdsText(KnownIds(lists, checked.slot, item->itemId)) +
                                  "); the item's fields are written with no data.");
    }
    const bool noResults = lists.resultsMissing && IsResultsItem(item->itemId);
    // Only the first results item is named, as the one missing file explains them all.
    if (noResults && !resultsWarned) {
      resultsWarned = true;
      findings.warnings.push_back(AtLine(layout, *item) + ": item \"" + GetItemName(item->itemId) +
                                  "\" takes its values from the results file, but " + lists.resultsPath +
                                  " does not exist; the fields of the layout's results items are written with no "
                                  "data.");
    }
    // The item itself can be a position field as well as its sub-items, so both are counted.
    std::size_t fields = IsPositionField(item->itemId) ? 1 : 0;
    for (const auto& sub : item->subItems) fields += IsPositionField(sub->itemId) ? 1 : 0;
    positions += fields;
    if (missing || noResults) lost += fields;
    // Remembers that at least one position was lost to an id, whatever the results file did.
    lostById = lostById || (missing && fields > 0);
  }
  const bool p111 = layout.header.output.headerMode == 4;
  // Two items with an easting and a northing each give 4 positions: 4 lost are reported, 2 lost
  // are not. When the missing results file is the sole cause, this is reported only for header
  // type 4; other layouts keep just the warning. A layout without position fields is not reported.
  if (positions > 0 && lost == positions && (lostById || p111))
    findings.lostExport = layout.header.filePath +
                          ": no position field of the output can be written: every item that gives one names " +
                          (lostById ? std::string("an id the survey does not have for it") : std::string()) +
                          (lostById && lists.resultsMissing ? " or " : "") +
                          (lists.resultsMissing ? std::string("the missing results file") : std::string()) +
                          "; the records are written with those fields empty.";
  return findings;
}

bool ReadsResultsFile(const CRynexXml& layout) {
  const std::int32_t trigger = layout.header.output.triggerKind;
  // These two trigger kinds need the file even when no item of the layout does.
  if (trigger == 3 || trigger == 5) return true;
  return std::any_of(layout.items.begin(), layout.items.end(),
                     [](const auto& item) { return IsResultsItem(item->itemId); });
}
