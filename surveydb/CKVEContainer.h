#pragma once
// One survey database file with a full set of the lists it can fill, so a
// caller loads, inspects and saves a database through a single object; and
// a collection of such containers loaded from several files, sorted by the
// end of their recording.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "session/AdcpRecords.h"
#include "session/CTideSettingsContainer.h"
#include "session/MonitorCollections.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CFiltDefList.h"
#include "surveydb/CFixDef.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHeightDefList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CObsFiltDefList.h"
#include "surveydb/COutputDefList.h"
#include "surveydb/CSnippetSettings.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/LineInfo.h"

class CKVEContainer {
 public:
  // Load flags (besides those passed on to the database).
  static constexpr std::uint32_t kReadLists = 16;
  static constexpr std::uint32_t kObservationsAndNodes = 32;
  static constexpr std::uint32_t kComputations = 256;
  static constexpr std::uint32_t kFiltersAndSettings = 512;
  static constexpr std::uint32_t kOutputsAndResults = 1024;

  CKVEContainer();
  explicit CKVEContainer(bool report);
  virtual ~CKVEContainer();
  CKVEContainer(const CKVEContainer&) = delete;
  CKVEContainer& operator=(const CKVEContainer&) = delete;

  void Reset();
  void Clear();
  bool Open(const std::string& path);
  bool ReadHeader(const std::string& path, std::uint32_t flags);
  bool Load(const std::string& path, std::uint32_t flags);
  bool LoadAll(const std::string& path, bool clearFirst);
  bool SaveAll(const std::string& path, bool clearAfter);

  // History entry 3: the recording's start and end; entry 2: the start
  // that a collection can require to be common to its databases.
  CKVETime RecordingStart() const;
  CKVETime RecordingEnd() const;
  CKVETime HistoryStart2() const;

  CKVEDatabase m_database;
  std::int32_t m_readOnly = 1;
  std::int32_t m_exclusive = 1;
  std::int32_t m_report = 0;
  CHdrList m_header;
  CHisList m_history;
  CSysDefList m_systems;
  CObjDefList m_objects;
  CObsDefList m_observations;
  CNodeDefList m_nodes;
  CAdjDefList m_computations;
  CFiltDefList m_filters;
  CObsFiltDefList m_observationFilters;
  CEsDtmDefList m_echosounders;
  CSnippetSettingsArray m_snippets;
  CHeightDefList m_heights;
  CAnchorDefList m_anchors;
  COutputDefList m_outputs;
  CFixDef m_fixDefinition;
  sLineInfo m_lineInfo{};
  Kve::Adcp::AdcpSettingsMap m_adcpSettings;
  Kve::Monitor::CMonitorSettingsCollection m_monitorSettings;
  Kve::Tides::CTideSettingsContainer m_tideSettings;

 private:
  int Report() const { return m_report ? 1 : 0; }
  // The further lists a load with these flags attaches (all of them for 0
  // bits asked = every list).
  DatabaseDefinitionLists FurtherLists(std::uint32_t flags);
};

class CKVEContainerCollection {
 public:
  CKVEContainerCollection() = default;
  explicit CKVEContainerCollection(bool report);
  virtual ~CKVEContainerCollection();
  CKVEContainerCollection(const CKVEContainerCollection&) = delete;
  CKVEContainerCollection& operator=(const CKVEContainerCollection&) = delete;

  // True when every path was accepted.
  bool Load(const std::vector<std::string>& paths, bool reopenWritable, bool matchHistoryStart,
            std::uint32_t flags);
  void RemoveAll();
  CKVETime GetStartTime() const;
  void InsertByTime(std::unique_ptr<CKVEContainer> container, const CKVETime& endTime);

  std::size_t GetCount() const { return m_containers.size(); }
  // Throws std::invalid_argument outside the array.
  CKVEContainer& GetAt(std::size_t index) const;
  const std::vector<std::string>& RejectedPaths() const { return m_rejected; }

 private:
  std::vector<std::unique_ptr<CKVEContainer>> m_containers;
  std::vector<std::string> m_rejected;
};
