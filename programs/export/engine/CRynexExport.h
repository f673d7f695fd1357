#pragma once
// One layout being exported (an export object) and the run's list of them,
// which also holds the per-batch database context: the definition lists of
// the bound database, the observation index of its recorded streams, and
// the two maps that look recorded observations and results up by time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/CRynexShared.h"
#include "layout/CRynexXml.h"
#include "programs/export/engine/CRawObsDbMap.h"
#include "programs/export/engine/CResDbMap.h"
#include "programs/export/engine/PositionConverter.h"
#include "programs/export/engine/sObsWrap.h"

class CHdrList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CObjDefList;
class CKVETime;

class CRynexExport {
 public:
  static constexpr std::uint32_t NeedsItemCopies = 0x001;
  static constexpr std::uint32_t NeedsFixRecord = 0x002;
  static constexpr std::uint32_t NeedsBeamMap = 0x008;
  static constexpr std::uint32_t NeedsTimeSyncRecord = 0x020;
  static constexpr std::uint32_t NeedsCounter = 0x080;
  static constexpr std::uint32_t NeedsCellMap = 0x100;
  static constexpr std::uint32_t NeedsPeriodPass = 0x200;

  CRynexExport() = default;
  virtual ~CRynexExport() = default;

  // keepLayout: only the item marks are cleared and the copies removed.
  void Reset(bool keepLayout);
  CQOutput& Output() { return layout.header.output; }

  std::int32_t recordCount = 0;
  CRynexXml layout;
  std::vector<CRynexItem*> recordItems;
  std::uint32_t needs = 0;
};

// The database definitions of the bound batch (borrowed from their owner).
struct BoundDatabase {
  const CHdrList* header = nullptr;
  const CSysDefList* systems = nullptr;
  const CObsDefList* observations = nullptr;
  const CNodeDefList* nodes = nullptr;
  const CObjDefList* objects = nullptr;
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

  // Binding, in this order, once per batch.
  void BindDatabase(const BoundDatabase& database, const std::string& databasePath);
  void BindResults(const std::string& resultsPath);
  void ValidateItemSystems();
  void PrepareItems();

  bool BuildObservationIndex();
  // The times of every n-th record of the selected streams; 1 when the file
  // was read, 0 otherwise.
  int CollectObservationTimes(std::int32_t kind, std::int32_t every, std::vector<CKVETime>& times,
                              std::int32_t observationId);

  const BoundDatabase& Database() const { return m_database; }
  const std::vector<sObsWrap>& ObservationIndex() const { return obsIndex; }
  CRawObsDbMap& RawObsMap() { return rawObsMap; }
  CResDbMap& ResultsMap() { return resultsMap; }
  PositionConverter& Positions() { return positions; }
  const std::string& GetDatabasePath() const { return m_databasePath; }

  std::vector<sObsWrap> obsIndex;
  CRawObsDbMap rawObsMap;
  CResDbMap resultsMap;
  PositionConverter positions;

 private:
  void BindShared();

  std::vector<std::unique_ptr<CRynexExport>> m_objects;
  BoundDatabase m_database;
  std::string m_databasePath;
};
