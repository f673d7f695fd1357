#pragma once
// One layout being exported (an export object) and the run's list of them,
// which also holds the per-batch database context: the definition lists of
// the bound database, the observation index of its recorded streams, and
// the two maps that look recorded observations and results up by time.
#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/CRynexShared.h"
#include "surveydb/CFixDef.h"
#include "layout/CRynexXml.h"
#include "programs/export/engine/CRawObsDbMap.h"
#include "programs/export/engine/CResDbMap.h"
#include "programs/export/engine/OutputNameCache.h"
#include "programs/export/engine/PositionConverter.h"
#include "programs/export/engine/TimeSink.h"
#include "programs/export/engine/sObsWrap.h"

class CHdrList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CObjDefList;
class CAdjDefList;
class CAnchorDefList;
class CEsDtmDefList;
class CKVETime;
class CChartDatum;
struct sLineInfo;
namespace Kve::Export {
class CBatch;
}

class CRynexExport {
  // Before `layout`, which refers to it.
  std::shared_ptr<CRynexXml> m_layout;

 public:
  static constexpr std::uint32_t NeedsItemCopies = 0x001;
  static constexpr std::uint32_t NeedsFixRecord = 0x002;
  static constexpr std::uint32_t NeedsBeamMap = 0x008;
  static constexpr std::uint32_t NeedsTimeSyncRecord = 0x020;
  static constexpr std::uint32_t NeedsCounter = 0x080;
  static constexpr std::uint32_t NeedsCellMap = 0x100;
  static constexpr std::uint32_t NeedsPeriodPass = 0x200;

  CRynexExport() : CRynexExport(std::make_shared<CRynexXml>()) {}
  // The export of a layout read already (shared with the list of layouts
  // the run was given, so that a run reads each layout once).
  explicit CRynexExport(std::shared_ptr<CRynexXml> read) : m_layout(std::move(read)), layout(*m_layout) {}
  CRynexExport(const CRynexExport&) = delete;
  CRynexExport& operator=(const CRynexExport&) = delete;
  virtual ~CRynexExport() = default;

  // keepLayout: only the item marks are cleared and the copies removed (a
  // layout shared with the list of layouts is never cleared further).
  void Reset(bool keepLayout);
  CQOutput& Output() { return layout.header.output; }

  std::int32_t recordCount = 0;
  CRynexXml& layout;
  std::vector<CRynexItem*> recordItems;
  std::uint32_t needs = 0;
  // The uids of the items whose values other items' operators take as
  // operand, with those values at the current trigger.
  std::map<std::int32_t, double> periodTable;
  // The output file name of the triggers before.
  OutputNameCache outputName;
};

// The database definitions of the bound batch (borrowed from their owner).
struct BoundDatabase {
  // Not const: binding converts its older record forms in place.
  CHdrList* header = nullptr;
  const CSysDefList* systems = nullptr;
  const CObsDefList* observations = nullptr;
  const CNodeDefList* nodes = nullptr;
  const CObjDefList* objects = nullptr;
  const CAdjDefList* computations = nullptr;
  const CAnchorDefList* anchors = nullptr;
  const CEsDtmDefList* echosounders = nullptr;
};

// What the batch's session gives the items (borrowed from the
// application, set per batch).
struct SessionBinding {
  // The chart datum of the database's vertical set-up (its conversions
  // keep their work point in the object).
  CChartDatum* chartDatum = nullptr;
  // The recording's main line (0) and the additional main lines (1 to 9).
  const sLineInfo* lineRecords = nullptr;
  std::vector<CSurveyLine>* surveyLines = nullptr;
  // The template database, the storage database and the point-data file.
  std::array<std::string, 3> fileNames;
  // The node that node id -1 stands for (the survey's steered node) and
  // the computation that positions it; the node of id -2 (the setting
  // "ExportNodeId") and the recording's sequence number.
  std::int32_t steeredNodeId = -1;
  std::int32_t defaultComputationId = -1;
  std::int32_t exportNodeId = -1;
  std::int32_t sequenceNumber = -1;
  // The database's fix definition (mode, intervals, numbering).
  sFixDef fixSettings{};
  bool hasFixSettings = false;
  const Kve::Svp::CVelocityProfile* velocityProfile = nullptr;
  // The application's own line: the first survey line with sections.
  const CSurveyLine* surveyLine = nullptr;
};

// The list is the evaluation context its layouts share: the layout
// evaluators read the bound definitions and the datum through it.
class CRynexExportList : public CRynexShared {
 public:
  CRynexExportList() { Clear(); }
  ~CRynexExportList() override { Clear(); }

  void Clear();
  std::size_t GetCount() const { return m_objects.size(); }
  CRynexExport* GetAt(std::size_t i) const { return i < m_objects.size() ? m_objects[i].get() : nullptr; }
  void Add(std::unique_ptr<CRynexExport> object) { m_objects.push_back(std::move(object)); }

  // Binding, in this order, once per batch. The database's header list
  // first converts its older USBL (128) and position-system records (73,
  // 205) into their current forms, which the observation index reads.
  void BindBatch(const Kve::Export::CBatch* batch) { m_batch = batch; }
  void BindDatabase(const BoundDatabase& database, const std::string& databasePath);
  void BindResults(const std::string& resultsPath);
  void BindSession(const SessionBinding& session);
  void ValidateItemSystems();
  void PrepareItems();

  bool BuildObservationIndex();
  // The streams of a trigger source: a system's (of one observation, or all
  // when `observationId` is 0), or the special stream of kind -1, -2, -3.
  std::vector<const sObsWrap*> SelectStreams(std::int32_t kind, std::int32_t observationId) const;
  // The times of every n-th record of the selected streams; 1 when the file
  // was read, 0 otherwise.
  int CollectObservationTimes(std::int32_t kind, std::int32_t every, const TimeSink& take,
                              std::int32_t observationId);
  int CollectObservationTimes(std::int32_t kind, std::int32_t every, std::vector<CKVETime>& times,
                              std::int32_t observationId) {
    return CollectObservationTimes(kind, every, [&times](const CKVETime& t) { times.push_back(t); }, observationId);
  }

  const BoundDatabase& Database() const { return m_database; }
  const SessionBinding& Session() const { return m_session; }
  const Kve::Export::CBatch* Batch() const { return m_batch; }
  // The node a node id stands for: -1 the steered node, -2 the export
  // node; other ids as they are.
  std::int32_t ResolveNodeId(std::int32_t nodeId) const;
  // The first computation in priority order whose set-up uses the node;
  // -1 when none does.
  std::int32_t FirstComputationWithNode(std::int32_t nodeId) const;
  // A "Computation Result" item's computation: its own, else the session's
  // default computation.
  std::int32_t ComputationOf(const CRynexItem& item) const;
  const std::vector<sObsWrap>& ObservationIndex() const { return obsIndex; }
  CRawObsDbMap& RawObsMap() { return rawObsMap; }
  CResDbMap& ResultsMap() { return resultsMap; }
  PositionConverter& Positions() { return positions; }
  const std::string& GetDatabasePath() const { return m_databasePath; }
  // A chart height an item asked for that could not be computed: the
  // first reason is kept for the run to report once; Take hands it out.
  void NoteChartHeightMissing() const override;
  std::string TakeChartHeightProblem() { return std::exchange(m_chartHeightProblem, {}); }
  // A position system recording on a datum the survey does not hold: its
  // positions are no data, and the run says so once.
  void NotePositionDatumMissing(const std::string& systemName, int datum);
  std::string TakePositionDatumProblem() { return std::exchange(m_positionDatumProblem, {}); }
  // A Position Height asked in a water level or the geoid model level,
  // which a position record cannot give: no data, and the run says so once
  // a database.
  void NotePositionHeightMissing(const std::string& reference);
  std::string TakePositionHeightProblem() { return std::exchange(m_positionHeightProblem, {}); }
  // The survey's shift to WGS 84 that cannot run (its grid or model is not
  // installed) while a layout asks for WGS 84 values, or that had no value
  // for some positions (beyond its grid): those are no data, and the run
  // says so once a database; empty otherwise.
  std::string Wgs84ShiftProblem() const;
  // A survey whose geodesy cannot be set up (a database written without
  // its datum records) while a layout asks for a position: those are no
  // data, and the run says so once a database; empty otherwise.
  std::string GeodesyProblem() const;

  std::vector<sObsWrap> obsIndex;
  CRawObsDbMap rawObsMap;
  CResDbMap resultsMap;
  PositionConverter positions;

 private:
  void BindShared();
  void SetBatchValues(CRynexItem& item, CRynex& layout) const;
  void PrepareItem(CRynexExport& object, std::int32_t exportIndex, std::size_t index, CRynexItem& item);
  void ResolveItemComputations(CRynexItem& item) const;
  void TakeSystemNode(CRynexItem& item, std::int32_t systemId) const;
  void TakeObservationUnit(CRynexItem& item) const;
  void PrepareLayback(CRynexItem& item, std::int32_t exportIndex, std::int32_t itemIndex);

  std::vector<std::unique_ptr<CRynexExport>> m_objects;
  BoundDatabase m_database;
  SessionBinding m_session;
  const Kve::Export::CBatch* m_batch = nullptr;
  std::string m_databasePath;
  mutable std::string m_chartHeightProblem;
  std::string m_positionDatumProblem;
  bool m_positionDatumNoted = false;
  std::string m_positionHeightProblem;
  bool m_positionHeightNoted = false;
};
