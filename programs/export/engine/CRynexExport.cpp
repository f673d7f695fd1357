/*
 * Prepares the export layouts of a batch for a run over one survey database and says which of
 * their values the survey's geodesy cannot give. BindDatabase, BindSession and BindResults set the
 * data sources, and BindShared copies the bound pointers into the shared evaluation data that
 * items are evaluated with. BuildObservationIndex turns the header's records into a list of raw
 * data streams, which rawObsMap and SelectStreams work from. PrepareItems then gives every item
 * its batch-wide values, resolves its open node and computation choices and registers the cursors
 * it reads through. It has to run after the binds, since they drop cursors and it reads the
 * session's choices.
 */
#include "programs/export/engine/CRynexExport.h"

#include "programs/export/engine/ExportBatchTypes.h"

#include "layout/KmlCoordinates.h"
#include "layout/OperandValues.h"
#include "layout/SourceNames.h"
#include "layout/SourceSelection.h"

#include <netdb.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "core/AnsiText.h"
#include "layout/EvaluatorSupport.h"
#include "layout/VesselItem.h"
#include "layout/ItemCatalogue.h"
#include "online/ItemSystems.h"
#include "programs/export/engine/NodeRecord.h"
#include "programs/export/engine/TriggerPlan.h"
#include "session/CProjectSettings.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/RawRecordCodes.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/DatumWithoutShift.h"
#include "geodesy/legacy_survey/GeodesyCaptions.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/HeaderBlobs.h"
#include "surveydb/HeaderRecordUpgrades.h"

namespace {

// Takes the text from byte `at` up to its first zero byte or the record's end, so a field without
// a terminator is not read beyond the record. A missing record, or one that ends at or before
// `at`, gives an empty text: with `at` 9, a record of 9 bytes gives nothing and one of 12 bytes at
// most 3 characters.
std::string RecordText(const CHdrList* header, std::int32_t id, std::size_t at) {
  const sHdrEntry* e = header ? header->FindEntry(id, 1) : nullptr;
  if (!e || e->nSize <= 0 || static_cast<std::size_t>(e->nSize) <= at) return {};
  const char* text = reinterpret_cast<const char*>(e->pData()) + at;
  return std::string(text, strnlen(text, static_cast<std::size_t>(e->nSize) - at));
}

// Both ends of the id range count. Only the item's direct sub-items are looked at, not theirs in
// turn.
bool HasSubItemIn(const CRynexItem& item, int first, int last) {
  for (const auto& sub : item.subItems)
    if (sub->itemId >= first && sub->itemId <= last) return true;
  return false;
}

// The values that hold for the whole batch (project, survey unit and
// zone, vessel), given once by the batch preparation.
std::string ComputerName() {
  // The zeroed buffer is offered one byte short, so a host name that fills it still ends in a
  // zero.
  char name[256] = {};
  return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

// The host name with its domain, determined once.
const std::string& HostName() {
  // The lambda runs on the first call only. The name lookup in it can wait on the network, so that
  // call may be slow; later calls return the same string for the life of the process.
  static const std::string name = [] {
    std::string host = ComputerName();
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (!host.empty() && ::getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found) {
      // The canonical name replaces the plain one only when the lookup gave it. Without a resolver
      // or a domain the machine's own name stands.
      if (found->ai_canonname) host = found->ai_canonname;
      ::freeaddrinfo(found);
    }
    return host;
  }();
  return name;
}

// Goes by the effective user id, so a process running under another account gives that account's
// name. The name is copied into the returned string, as the entry lies in storage that a later
// getpwuid call may overwrite. A user id without an entry gives an empty text.
std::string LoginName() {
  if (const passwd* entry = ::getpwuid(::geteuid())) return entry->pw_name;
  return {};
}

// Sets a value only where its source exists. For an item not listed here, or one whose header is
// missing, nothing is set, and the no-data state that SetBatchValues gave it before this call
// remains.
void SetStaticValue(CRynexItem& item, CRynex& layout, const BoundDatabase& db, const CRynexShared& shared) {
  const CHdrList* h = db.header;
  switch (item.itemId) {
    case 25:
      // (the folder as the disk names it, whatever letters it holds)
      if (const CProjectSettings* settings = layout.Project().Settings())
        item.SetValueDiskText(settings->GetProjectFolder());
      break;
    case 26: item.SetValueText(RecordText(h, 2, 0)); break;
    case 27: item.SetValueText(RecordText(h, 2, 9)); break;
    case 28: item.SetValueText(RecordText(h, 3, 0)); break;
    case 29: item.SetValueText(RecordText(h, 5, 0)); break;
    case 30: item.SetValueText(RecordText(h, 6, 0)); break;
    case 31: item.SetValueText(RecordText(h, 7, 0)); break;
    case 32: item.SetValueText(RecordText(h, 8, 0)); break;
    case 35: if (h) item.SetValueText(h->GetSurveyUnitName()); break;
    case 36: if (h) item.SetValueDouble(h->GetMetersPerUnit()); break;
    case 39: {
      const sHdrEntry* kind = h ? h->FindEntry(16, 1) : nullptr;
      const sHdrEntry* zone = h ? h->FindEntry(17, 1) : nullptr;
      // Without record 16 the kind is 0, which the next test refuses just like any kind other than
      // 1 and 2: the item then keeps no data instead of showing a zone number that means nothing.
      const std::int32_t k = kind ? FieldOrZero<std::int32_t>(*kind, 0) : 0;
      if (zone && (k == 1 || k == 2)) item.SetValueInt(FieldOrZero<std::int32_t>(*zone, 0));
      break;
    }
    case 40: if (h) item.SetValueDouble(h->GetUtcToGps()); break;
    case 57: RynexEvaluation::SetFixedNodeItem(item, shared); break;
    case 127: item.SetValueText(ComputerName()); break;
    case 128: item.SetValueText(LoginName()); break;
    case 129: item.SetValueText(HostName()); break;
    case 49: EvaluateVesselItem(item, db.objects, db.header); break;
    default: break;
  }
}

// The survey's geodesy as the chart datum of the bound session holds it.
void SetGeodesyValue(CRynexItem& item, const CChartDatum* chart) {
  // The chart datum comes with the session, not with the database. Without one these items keep
  // their no-data state.
  if (!chart) return;
  const sDatumTrafoSetup& setup = chart->Setup();
  switch (item.itemId) {
    case 37: item.SetValueText(GetSurveyDatumCaption(&setup)); break;
    case 38: item.SetValueText(GetProjectionCaption(&setup, nullptr)); break;
    case 42: item.SetValueText(GetVerticalDatumCaption(&setup)); break;
    case 44: item.SetValueDouble(setup.verticalDefinitions[0].fixedVerticalOffset); break;
    case 47: item.SetValueDouble(setup.verticalDefinitions[1].fixedVerticalOffset); break;
    default: break;
  }
}


}  // namespace

// A layout that has another owner is kept even when `keepLayout` is false, because clearing it
// would empty it for that owner as well; only its item marks go. The other fields are working data
// that PrepareItems or the run fills again.
void CRynexExport::Reset(bool keepLayout) {
  if (keepLayout || m_layout.use_count() > 1)
    layout.ClearItemMarks();
  else
    layout.Clear();
  recordCount = 0;
  needs = 0;
  periodTable.clear();
  recordItems.clear();
}

// Both maps drop their cursors and close their files before obsIndex is emptied, because rawObsMap
// was given that index's address. BindShared comes last, so that the shared pointers follow the
// emptied bindings and none still points into the database that was bound.
void CRynexExportList::Clear() {
  for (auto& o : m_objects) o->Reset(false);
  m_objects.clear();
  rawObsMap.RemoveAll();
  rawObsMap.Close();
  resultsMap.RemoveAll();
  resultsMap.Close();
  obsIndex.clear();
  m_database = BoundDatabase();
  m_session = SessionBinding();
  m_batch = nullptr;
  positions.Reset();
  CRynexShared::Clear();
  BindShared();
}

// The shared evaluation data follow the bound batch.
void CRynexExportList::BindShared() {
  // These are plain copies of pointers and own nothing. Any change of m_database or m_session has
  // to be followed by this call, or items would be evaluated with the lists of the former binding.
  headerList = m_database.header;
  systems = m_database.systems;
  observations = m_database.observations;
  nodes = m_database.nodes;
  objects = m_database.objects;
  adjustments = m_database.computations;
  anchors = m_database.anchors;
  echosounders = m_database.echosounders;
  surveyLines = m_session.surveyLines;
  velocityProfile = m_session.velocityProfile;
  // Fixed nodes get their chart height from the session's chart datum, as
  // the recorded node positions do.
  positions.SetChartDatum(m_session.chartDatum);
  // Read again at each binding: BindDatabase sets up `positions` from the new header before it
  // calls this method, and Clear resets it.
  datum = positions.Datum();
}

// The order matters. The header's records are upgraded in place first, because the stream index
// and the position setup both read them. The index is built before rawObsMap opens the database,
// and BindShared runs last, when everything it copies is in place.
void CRynexExportList::BindDatabase(const BoundDatabase& database, const std::string& databasePath) {
  m_database = database;
  m_databasePath = databasePath;
  // Lets each database report its own first position problem; without this, only the first
  // database of a run could.
  m_positionDatumNoted = false;
  m_positionHeightNoted = false;
  if (CHdrList* header = database.header) {
    if (header->FindEntry(128, 1)) UpgradeRecords128(*header);
    if (header->FindEntry(73, 1) || header->FindEntry(205, 1)) UpgradePositionSystemRecords(*header);
  }
  BuildObservationIndex();
  rawObsMap.Init(&obsIndex);
  rawObsMap.SetDefinitions(database.header, database.systems, database.observations, database.nodes);
  rawObsMap.RemoveAll();
  rawObsMap.OpenDatabase(databasePath);
  // The address lies inside the batch, so m_batch has to be set before this call for the
  // recording's end to be known here.
  rawObsMap.SetRecordingEnd(m_batch ? &m_batch->databaseFile.end : nullptr);
  if (database.header) positions.Setup(*database.header, database.systems);
  BindShared();
}

// Called during evaluation, possibly for many records, but only the first call after a
// BindDatabase builds the text. It therefore names the first system met, and later ones are not
// added.
void CRynexExportList::NotePositionDatumMissing(const std::string& systemName, int datum) {
  if (m_positionDatumNoted) return;
  m_positionDatumNoted = true;
  m_positionDatumProblem = m_databasePath + ": the position system \"" + systemName + "\" records on datum " +
                           std::to_string(datum) + ", which the survey does not hold; its positions are left empty";
}

// Works like NotePositionDatumMissing but with a flag of its own, so a missing height is still
// told after a missing datum has been.
void CRynexExportList::NotePositionHeightMissing(const std::string& reference) {
  if (m_positionHeightNoted) return;
  m_positionHeightNoted = true;
  m_positionHeightProblem = m_databasePath + ": a position record has no height in the reference \"" + reference +
                            "\" (that needs the survey's computation); such Position Heights are left empty";
}

namespace {

// Searches sub-items to any depth, since a parent that needs no WGS 84 itself may hold one that
// does.
bool AsksWgs84(const CRynexItem& item) {
  if (RynexEvaluation::UsesWgs84(item)) return true;
  for (const auto& sub : item.subItems)
    if (AsksWgs84(*sub)) return true;
  return false;
}

// A value only the survey's geodesy gives: a latitude or longitude, a
// GNSS's grid position, anything on WGS 84.
bool AsksGeodesy(const CRynexItem& item) {
  constexpr int kPositionEasting = 246, kPositionNorthing = 247;
  if ((GetItemTypeFlags(item.itemId) & ItemFlag::Geographic) || item.itemId == kPositionEasting ||
      item.itemId == kPositionNorthing || RynexEvaluation::UsesWgs84(item))
    return true;
  for (const auto& sub : item.subItems)
    if (AsksGeodesy(*sub)) return true;
  return false;
}

}  // namespace

std::string CRynexExportList::GeodesyProblem() const {
  // Gives an empty text when there is nothing to tell: no header is bound, or the projection is
  // set up.
  if (!m_database.header || positions.HasProjection()) return {};
  const std::string why = m_database.header->CountRecords(13) == 0
                              ? "the survey holds no geodesy (it has no datum records)"
                              : "the survey's geodesy cannot be set up from its records";
  // The problem is told only when a layout holds an item that needs geodesy, so an export of times
  // or depths alone raises no message. One such item is enough, and the search ends there.
  for (const auto& object : m_objects)
    for (const auto& item : object->layout.items)
      if (AsksGeodesy(*item)) return m_databasePath + ": " + why + "; its positions are left empty";
  return {};
}

std::string CRynexExportList::Wgs84ShiftProblem() const {
  if (!positions.HasWgs84()) return {};
  // A shift that runs can still fail for single positions outside its grid. The count is read at
  // the time of the call, so the message covers the positions converted up to then: 1 gives "1
  // position lies", 3 gives "3 positions lie".
  if (positions.Wgs84ShiftRuns()) {
    const std::uint64_t misses = positions.Wgs84ShiftMisses();
    if (misses == 0) return {};
    return m_databasePath + ": " + std::to_string(misses) + (misses == 1 ? " position lies" : " positions lie") +
           " outside the grid " + positions.Wgs84ShiftGrid() +
           " of the survey's datum shift to WGS 84; their values across the shift are left empty";
  }
  // A shift that cannot run matters only to layouts that ask for WGS 84 values; for others the
  // text stays empty.
  const bool asked = std::any_of(m_objects.begin(), m_objects.end(), [](const auto& object) {
    return std::any_of(object->layout.items.begin(), object->layout.items.end(),
                       [](const auto& item) { return AsksWgs84(*item); });
  });
  if (!asked) return {};
  std::string why = "its grid or model file is not installed";
  // Two causes are told apart. A shift the survey holds but that does not run lacks its grid or
  // model file, the reason set above; where the survey holds none, that reason is replaced, with a
  // hint at a possible shift if one is found.
  if (!positions.Wgs84ShiftHeld()) {
    why = "the survey holds no shift between its datum and WGS 84";
    if (const std::string shift = ShiftTheSurveyCouldTake(*m_database.header); !shift.empty()) why += "; " + shift;
  }
  return m_databasePath + ": the survey's datum shift to WGS 84 cannot run (" + why + "); WGS 84 values are left empty";
}

// An empty path leaves the results closed. Whether opening worked is not returned; resultsMap
// tells it through IsOpen() and GetLastError(). The cursors dropped here include those PrepareItem
// registered, so PrepareItems has to come afterwards.
void CRynexExportList::BindResults(const std::string& resultsPath) {
  resultsMap.RemoveAll();
  resultsMap.Close();
  if (!resultsPath.empty()) resultsMap.Open(resultsPath);
}

// PrepareItems reads the session's nodes and default computation from this copy, so a session
// bound later does not change choices already resolved.
void CRynexExportList::BindSession(const SessionBinding& session) {
  m_session = session;
  BindShared();
}

// The session's own ids may themselves name no node, so a caller has to test the result, as
// ResolveItemComputations does with `node > 0`. Any other id, 0 included, comes back unchanged.
std::int32_t CRynexExportList::ResolveNodeId(std::int32_t nodeId) const {
  if (nodeId == -1) return m_session.steeredNodeId;
  if (nodeId == -2) return m_session.exportNodeId;
  return nodeId;
}

// Both 0 and the open choice -1 fall back to the session's default computation; only a positive id
// stands for itself.
std::int32_t CRynexExportList::ComputationOf(const CRynexItem& item) const {
  const std::int32_t id = item.sourceIds[CRynexItem::SlotAdjustment1];
  return id > 0 ? id : m_session.defaultComputationId;
}

// Tries the ranks from 0 up to and including the highest, skipping a rank that holds no
// computation. If rank 0 does not use the node, rank 1 is empty and rank 2 uses it, the id at rank
// 2 is returned; -1 means that none does.
std::int32_t CRynexExportList::FirstComputationWithNode(std::int32_t nodeId) const {
  const CAdjDefList* computations = m_database.computations;
  if (!computations || nodeId <= 0) return -1;
  const int top = computations->GetMaxPriority(0);
  for (int rank = 0; rank <= top; ++rank) {
    const CAdjustDef* s = computations->FindByPriority(rank, 0);
    if (s && s->UsesNode(nodeId, true)) return s->GetId();
  }
  return -1;
}

// Makes one entry per header record and observation kind, in a fixed order of record ids and,
// within an id, in header order. The entries point into the database's system and observation
// lists, so the index must be rebuilt when other lists are bound. Returns false when no stream was
// found.
bool CRynexExportList::BuildObservationIndex() {
  obsIndex.clear();
  const CHdrList* header = m_database.header;
  const CSysDefList* systems = m_database.systems;
  const CObsDefList* observations = m_database.observations;
  if (!header) return false;
  const auto add = [&](const sHdrEntry* e, std::int32_t kind, const sSysDef* system, const sObsDef* obs,
                       std::int32_t type, std::int32_t size) {
    // A link of -1 means that no raw record follows the header record, so such a stream gets no
    // entry and cannot be selected later.
    if (!e || e->nLink == -1) return;
    sObsWrap w;
    w.kind = kind;
    w.system = system;
    w.observation = obs;
    w.recordType = type;
    w.recordSize = size;
    w.firstOffset = e->nLink;
    obsIndex.push_back(w);
  };
  const auto firstObservation = [&](const sSysDef* s, std::int32_t type) -> const sObsDef* {
    return s && observations ? observations->FindSystemObservation(s->nSystemId, type, 1) : nullptr;
  };
  const auto systemOf = [&](const sHdrEntry* e) -> const sSysDef* {
    if (!systems) return nullptr;
    const std::int32_t id = systems->SystemIdOfHeaderRecord(e);
    return id > 0 ? systems->FindSystem(id) : nullptr;
  };
  // Visits every header record with the id. Where only one record is wanted, FindEntry is used
  // instead.
  const auto each = [&](std::int32_t id, auto visit) {
    for (const auto& e : header->Entries())
      if (e->nRecId == id) visit(e.get());
  };
  const auto rawTypeAndSize = [&](const sHdrEntry* e, std::int32_t& type, std::int32_t& size) {
    type = RawRecordIdForHeader(e);
    size = RawRecordFixedSize(type);
  };

  // Only one fix stream enters the index. Once record 215 exists, record 125 is not looked at;
  // both give kind 34, but their raw records differ in type and size (216 with 56 bytes, 83 with
  // 64).
  if (const sHdrEntry* fix = header->FindEntry(215, 1))
    add(fix, 34, nullptr, nullptr, 216, 56);
  else
    add(header->FindEntry(125, 1), 34, nullptr, nullptr, 83, 64);
  each(149, [&](const sHdrEntry* e) { add(e, 58, nullptr, nullptr, 150, 24); });
  each(219, [&](const sHdrEntry* e) {
    std::int32_t type, size;
    rawTypeAndSize(e, type, size);
    const sSysDef* s = systemOf(e);
    add(e, 50, s, firstObservation(s, 50), type, size);
  });
  each(65, [&](const sHdrEntry* e) {
    const std::int32_t kind = FieldOrZero<std::int32_t>(*e, 0);
    const std::int32_t systemId = FieldOrZero<std::int32_t>(*e, 44);
    const std::int32_t obsId = FieldOrZero<std::int32_t>(*e, 4);
    const sSysDef* s = systems ? systems->FindSystem(systemId) : nullptr;
    // The record holds the observation's number; its definition's id is
    // derived from type and number, so look it up by those.
    const sObsDef* o = nullptr;
    // The definition's number is compared by its magnitude, since it can carry a sign while the
    // record's number is matched against the positive value. System and kind must fit too, because
    // the number alone is not unique.
    if (observations)
      for (const auto& candidate : *observations)
        if (candidate->nSystemId == systemId && candidate->nObsType == kind &&
            std::abs(candidate->nObsNumber) == obsId) {
          o = candidate.get();
          break;
        }
    // When no definition fits by system, kind and number, the number is tried as a definition id.
    if (!o && observations) o = observations->FindObservation(obsId);
    // For these records the raw type depends on the observation kind as well as on the header
    // record, so RawRecordIdForHeader is not used.
    const std::int32_t type = RawRecordIdForType(65, kind);
    add(e, kind, s, o, type, RawRecordFixedSize(type));
  });
  each(226, [&](const sHdrEntry* e) {
    std::int32_t type, size;
    rawTypeAndSize(e, type, size);
    const sSysDef* s = systemOf(e);
    // The raw records of this chain serve three observation kinds. One header record thus gives
    // three entries with the same first offset, type and size, which differ only in kind and
    // observation.
    for (std::int32_t kind : {47, 46, 48}) add(e, kind, s, firstObservation(s, kind), type, size);
  });
  each(258, [&](const sHdrEntry* e) {
    std::int32_t type, size;
    rawTypeAndSize(e, type, size);
    const sSysDef* s = systemOf(e);
    for (std::int32_t kind : {30, 31, 32}) add(e, kind, s, firstObservation(s, kind), type, size);
  });
  each(143, [&](const sHdrEntry* e) {
    // This record names its system in its own first field, so the lookup goes there directly and
    // not through systemOf.
    const sSysDef* s = systems ? systems->FindSystem(FieldOrZero<std::int32_t>(*e, 0)) : nullptr;
    add(e, 53, s, firstObservation(s, 53), 143, 216);
  });
  each(220, [&](const sHdrEntry* e) {
    // A record whose first field is 0 gives no stream, even if it has a link.
    if (FieldOrZero<std::int32_t>(*e, 0) == 0) return;
    const sSysDef* s = systemOf(e);
    add(e, 54, s, firstObservation(s, 54), 223, 112);
  });
  each(221, [&](const sHdrEntry* e) {
    if (FieldOrZero<std::int32_t>(*e, 0) == 0) return;
    const sSysDef* s = systemOf(e);
    add(e, 73, s, firstObservation(s, 73), 224, 112);
  });
  // USBL: the record's system and target node (number at byte 12); the
  // three streams only when the system observes that node.
  const auto usblObservation = [&](const sSysDef* s, std::int32_t type, std::int32_t nodeId) -> const sObsDef* {
    if (!observations) return nullptr;
    for (const auto& o : *observations)
      if (o->nSystemId == s->nSystemId && o->nObsType == type && o->nToNodeId == nodeId) return o.get();
    return nullptr;
  };
  each(260, [&](const sHdrEntry* e) {
    const sSysDef* s = systemOf(e);
    const sNodeDef* node = m_database.nodes ? m_database.nodes->FindNodeByNumber(FieldOrZero<std::int32_t>(*e, 12))
                                            : nullptr;
    // The missing system has to be tested first, because usblObservation reads the system's id
    // without checking the pointer.
    if (!s || !node || !usblObservation(s, 43, node->nNodeId)) return;
    std::int32_t type, size;
    rawTypeAndSize(e, type, size);
    // Only kind 43 was checked to exist. Kinds 44 and 45 are added even when the system defines no
    // such observation; their entry then has a null observation, and SelectStreams finds it only
    // when asked for all of the system's observations.
    for (std::int32_t kind : {43, 44, 45}) add(e, kind, s, usblObservation(s, kind, node->nNodeId), type, size);
  });
  if (const sHdrEntry* pps = header->FindEntry(241, 1)) add(pps, 110, nullptr, nullptr, 242, 152);
  each(262, [&](const sHdrEntry* e) {
    const sSysDef* s = systemOf(e);
    add(e, 113, s, firstObservation(s, 113), 263, 92);
  });
  return !obsIndex.empty();
}

void CRynexExportList::ValidateItemSystems() {
  // Without the database's system list no item has a system it may read.
  const CSysDefList none;
  const CSysDefList& systems = m_database.systems ? *m_database.systems : none;
  // The leading :: picks the free function. Without it the name would mean this method, which
  // hides the free one.
  for (auto& object : m_objects) ::ValidateItemSystems(object->layout, systems, m_database.observations);
}

// The item's values for the whole batch.
void CRynexExportList::SetBatchValues(CRynexItem& item, CRynex& layout) const {
  // Clearing comes first, so that a value left from an earlier database cannot survive where this
  // one gives none. The two setters that follow handle different item ids and do not overwrite
  // each other.
  item.SetNoData({}, false);
  SetStaticValue(item, layout, m_database, *this);
  SetGeodesyValue(item, m_session.chartDatum);
  const auto formats = [&](CRynexItem& it) {
    // Binary and line-break texts take their character codes as value.
    if ((GetItemTypeFlags(it.itemId) & ItemFlag::Comment) && it.property.textFormat &&
        (it.property.textFormat->type == 3 || it.property.textFormat->type == 4))
      it.SetValueText(it.idList);
    // Times of this database are shown with its own GPS-UTC offset.
    if (it.property.timeFormat && m_database.header) it.property.timeFormat->leapSeconds = m_database.header->GetUtcToGps();
  };
  // Runs after the setters, so a binary or line-break text keeps its character codes as its value.
  // Sub-items get only this step, not the static or geodesy values.
  formats(item);
  for (auto& sub : item.subItems) formats(*sub);
}

// What the main loop will need for the item: the export object's needs,
// the item's streams and node results, and its resolved choices.
void CRynexExportList::PrepareItem(CRynexExport& object, std::int32_t e, std::size_t index, CRynexItem& item) {
  // The steps build on each other: the expansion slot is parsed before it is tested, and nodes and
  // computations are resolved before RegisterNodeStreams, which would otherwise register streams
  // for choices still open. `needs` only gains flags here; PrepareItems zeroes it per export
  // object.
  const std::int32_t id = item.itemId;
  const std::int32_t i = static_cast<std::int32_t>(index);
  if (id == 70) object.needs |= CRynexExport::NeedsCounter;
  if (id >= 105 && id <= 112) object.needs |= CRynexExport::NeedsFixRecord;
  if (id == 73 || id == 135 || (id >= 691 && id <= 706)) object.needs |= CRynexExport::NeedsTimeSyncRecord;
  const std::int32_t system = item.sourceIds[CRynexItem::SlotSystem1];
  if ((id == 241 || id == 179 || id == 166 || id == 266) && system > 0)
    rawObsMap.GetSource(e, i, system, id == 166 ? item.sourceIds[CRynexItem::SlotObservation1] : 0, 0);
  // A USBL system tracks several nodes: the stream of the item's node.
  if (id == 282 && system > 0) rawObsMap.GetSource(e, i, system, 0, std::max(item.sourceIds[CRynexItem::SlotNode1], 0));
  if (id == 203 || id == 307 || id == 720)
    item.sourceIds[CRynexItem::SlotExpansion] = ParseSourceSelection(item.idList);
  if (id == 166) TakeObservationUnit(item);
  if (id == 708) gridMap.RemoveAllGrids();
  if (id == 343 || id == 406 || id == 708) ResolveItemComputations(item);
  if (id == 179 && system > 0) {
    // Replaces whatever node the item named by the system's own, which is why the computation can
    // only be resolved after it.
    TakeSystemNode(item, system);
    ResolveItemComputations(item);
  }
  if (id == 297) PrepareLayback(item, e, i);
  if ((id == 203 || id == 307) && system > 0) {
    rawObsMap.GetSource(e, i, system, 0, 0);
    // The transducer's node, for a nadir selection or node values (the
    // sound velocity at the transducer, 225, is read at the node's depth).
    const bool nodeValues = id == 203 ? (item.sourceIds[CRynexItem::SlotExpansion] == SourceSelection::Nadir ||
                                         HasSubItemIn(item, 218, 225))
                                      : HasSubItemIn(item, 319, 324);
    if (nodeValues) {
      // The node's computation as for any node item: "the first that
      // positions it" (-1) named, so the node's record (its roll levels
      // the nadir beam) is found.
      TakeSystemNode(item, system);
      ResolveItemComputations(item);
      RegisterNodeStreams(*this, e, index, item);
    }
  }
  if (id == 154 || id == 179 || id == 297 || id == 343 || id == 406 || id == 708)
    RegisterNodeStreams(*this, e, index, item);
  if (id == 134) rawObsMap.GetSource(e, -1, -1, 0, 0);
  if (id == 332) resultsMap.AddAdjustmentCursor(e, i, ComputationOf(item));
  if (id == 557 && item.sourceIds[CRynexItem::SlotAnchor] < 1) object.needs |= CRynexExport::NeedsItemCopies;
  if (id == 203) object.needs |= CRynexExport::NeedsBeamMap;
  if (id == 307) object.needs |= CRynexExport::NeedsCellMap;
  // Beam, cell and point selections: "ALL" and lists stand for copies.
  const std::int32_t selection = item.sourceIds[CRynexItem::SlotExpansion];
  if ((id == 203 || id == 307 || id == 500 || id == 720) &&
      (selection == SourceSelection::All || selection == SourceSelection::List))
    object.needs |= CRynexExport::NeedsItemCopies;
  // `needs` belongs to the whole export object, so once a flag is set these calls repeat for each
  // later item, with the same arguments. Item number -1 marks the stream as the object's and not
  // one item's.
  if (object.needs & CRynexExport::NeedsFixRecord) rawObsMap.GetSource(e, -1, -2, 0, 0);
  if (object.needs & CRynexExport::NeedsTimeSyncRecord) rawObsMap.GetSource(e, -1, -3, 0, 0);
}

// An item's unit factor stands for the survey unit of the database it is
// evaluated over: the layout was read before any database set that unit,
// and each database of a run may have its own.
static void RefreshUnitFactors(CRynexItem& item) {
  item.property.UpdateUnitFactor();
  for (const auto& sub : item.subItems) RefreshUnitFactors(*sub);
}

// Each item passes through a fixed order. KML coordinates are applied first, as they may change
// the item; unit factors and batch values follow, then its streams. Operand keys are collected
// after PrepareItem, so they see the nodes and computations it resolved. The period flag and the
// source names wait until all of the object's items are done.
void CRynexExportList::PrepareItems() {
  rawObsMap.RemoveAll();
  ywdMap.RemoveAll();
  for (std::size_t e = 0; e < m_objects.size(); ++e) {
    CRynexExport& object = *m_objects[e];
    object.layout.CollectOutputItems(object.recordItems);
    object.needs = 0;
    object.periodTable.clear();
    for (std::size_t i = 0; i < object.layout.items.size(); ++i) {
      CRynexItem& item = *object.layout.items[i];
      if (object.layout.header.output.headerMode == kKmlHeaderMode) ApplyKmlCoordinates(item);
      RefreshUnitFactors(item);
      SetBatchValues(item, object.layout);
      PrepareItem(object, static_cast<std::int32_t>(e), i, item);
      CollectOperandKeys(item, object.periodTable);
      for (const auto& sub : item.subItems) CollectOperandKeys(*sub, object.periodTable);
    }
    if (!object.periodTable.empty()) object.needs |= CRynexExport::NeedsPeriodPass;
    AssignSourceNames(*this, object.layout);
  }
}

// Open computation choices (-1) become the first computation in priority
// order that positions the node; the session's nodes (-1, -2) always take
// that choice.
void CRynexExportList::ResolveItemComputations(CRynexItem& item) const {
  const std::pair<int, int> slots[] = {{CRynexItem::SlotNode1, CRynexItem::SlotAdjustment1},
                                       {CRynexItem::SlotNode2, CRynexItem::SlotAdjustment2}};
  for (const auto& [nodeSlot, computationSlot] : slots) {
    const std::int32_t raw = item.sourceIds[static_cast<std::size_t>(nodeSlot)];
    const std::int32_t node = ResolveNodeId(raw);
    std::int32_t& computation = item.sourceIds[static_cast<std::size_t>(computationSlot)];
    // A computation stored with a session node is dropped, because the session may steer another
    // node than the one it was chosen for. With node -1, computation 3 and steered node 7, the
    // slot becomes -1 and then the first computation that uses node 7. With node 7 named directly,
    // computation 3 stays.
    if (raw == -1 || raw == -2) computation = -1;
    const bool exists = node > 0 && m_database.nodes && m_database.nodes->FindNode(node);
    if (exists && computation == -1) computation = FirstComputationWithNode(node);
  }
}

// "System Obs": the "Value" sub-item takes the unit of the observation.
void CRynexExportList::TakeObservationUnit(CRynexItem& item) const {
  double factor = 1.0;
  const std::int32_t unitType = GetObservationUnitType(item, 1, factor);
  // A negative type means that the observation gives no unit, and the sub-item keeps its own. The
  // factor handed back is not used; UpdateUnitFactor derives it from the new type.
  if (unitType < 0) return;
  for (auto& sub : item.subItems)
    if (sub->itemId == 173) {
      sub->property.unitType = unitType;
      // RefreshUnitFactors has already run for this item, with the former unit type, so the factor
      // has to be derived again here.
      sub->property.UpdateUnitFactor();
    }
}

// A single-beam system's transducer is the first node of its first
// observation.
void CRynexExportList::TakeSystemNode(CRynexItem& item, std::int32_t systemId) const {
  // Goes by the order of the observation list. A system without observations leaves the node slot
  // as it was.
  if (!m_database.observations) return;
  for (const auto& o : *m_database.observations)
    if (o->nSystemId == systemId) {
      item.sourceIds[CRynexItem::SlotNode1] = o->nFromNodeId;
      return;
    }
}

// Layback: the range and bearing streams of the system, and one
// computation (the first in priority order that positions both nodes, -1
// when none does) for both nodes.
void CRynexExportList::PrepareLayback(CRynexItem& item, std::int32_t exportIndex, std::int32_t itemIndex) {
  const std::int32_t system = item.sourceIds[CRynexItem::SlotSystem1];
  // Without a system nothing is touched: both computation slots keep what they held.
  if (system <= 0) return;
  for (int slot : {CRynexItem::SlotObservation1, CRynexItem::SlotObservation2})
    if (item.sourceIds[static_cast<std::size_t>(slot)] > 0)
      rawObsMap.GetSource(exportIndex, itemIndex, system, item.sourceIds[static_cast<std::size_t>(slot)], 0);
  const std::int32_t a = item.sourceIds[CRynexItem::SlotNode1], b = item.sourceIds[CRynexItem::SlotNode2];
  std::int32_t chosen = -1;
  const CAdjDefList* computations = m_database.computations;
  const bool bothExist = m_database.nodes && m_database.nodes->FindNode(a) && m_database.nodes->FindNode(b);
  if (computations && bothExist) {
    const int top = computations->GetMaxPriority(0);
    // Stops at the first rank that uses both nodes. If rank 0 uses only the first node and ranks 1
    // and 2 use both, rank 1 is taken.
    for (int rank = 0; rank <= top && chosen == -1; ++rank) {
      const CAdjustDef* s = computations->FindByPriority(rank, 0);
      if (s && s->UsesNode(a, true) && s->UsesNode(b, true)) chosen = s->GetId();
    }
  }
  // Written even when it is -1, so a computation named in the item does not survive. Both nodes
  // share one computation, so that the distance between them is not mixed from two different
  // solutions.
  item.sourceIds[CRynexItem::SlotAdjustment1] = chosen;
  item.sourceIds[CRynexItem::SlotAdjustment2] = chosen;
}

// The pointers lead into obsIndex and hold only until it is rebuilt or cleared. A special kind
// (-1, -2 or -3) gives at most its first stream; a positive kind is a system id and gives all of
// its streams, or just those of one observation when `observationId` is not 0. Any other kind
// gives an empty list.
std::vector<const sObsWrap*> CRynexExportList::SelectStreams(std::int32_t kind, std::int32_t observationId) const {
  std::vector<const sObsWrap*> selected;
  const std::int32_t special = kind == -3 ? 110 : kind == -2 ? 34 : kind == -1 ? 58 : 0;
  for (const sObsWrap& w : obsIndex) {
    if (special != 0) {
      if (w.kind == special) {
        selected.push_back(&w);
        break;
      }
    } else if (kind >= 1 && w.system && w.system->nSystemId == kind &&
               (observationId == 0 || (w.observation && w.observation->nObsId == observationId))) {
      selected.push_back(&w);
    }
  }
  return selected;
}

// Returns 1 when all selected streams were read to their end, even if they held no times, and 0
// for a step below 1, no matching stream, a closed file or a read error. Times are handed over
// stream by stream, so across several streams they are not in order.
int CRynexExportList::CollectObservationTimes(std::int32_t kind, std::int32_t every, const TimeSink& take,
                                              std::int32_t observationId) {
  if (every < 1) return 0;
  const std::vector<const sObsWrap*> selected = SelectStreams(kind, observationId);
  RawDataBlock& block = rawObsMap.Block();
  if (selected.empty() || !block.IsOpen()) return 0;
  for (const sObsWrap* w : selected) {
    const auto stream = OpenTimeStream(ChainSpec(w, every), block);
    for (CKVETime t; stream->Next(t);) take(t);
    // Next ends the loop alike at a chain's end and at a failed read; the file's state tells them
    // apart. Times handed over before the error stay with the receiver, so a caller that gets 0
    // may already hold some.
    if (!block.IsOpen()) return 0;  // a read error closed the file
  }
  return 1;
}
