/*
 * Gives each container's own lists to its database object to be filled or saved, and keeps loaded
 * containers in order of recording end. The file work happens in m_database, which gets pointers
 * to the member lists; load flags decide which pointers are set and which stay null. The
 * collection loads each path into a fresh container, then either moves it into its place in the
 * order or notes the path as rejected. Containers are owned by the collection and end with
 * RemoveAll.
 */
#include "surveydb/CKVEContainer.h"

#include <cstring>
#include <stdexcept>

#include "core/Klog.h"
#include "core/TimeTexts.h"

namespace {

CKVETime HistoryTime(const CHisList& history, int index, bool end) {
  const sHisEntry& e = history.GetEntry(index);
  return CKVETime::FromTimeRecord(TimeRecordFromSystemTime(end ? e.stEnd : e.stStart));
}

// Same day number and seconds; two invalid times are equal.
bool SameTime(const CKVETime& a, const CKVETime& b) {
  // A valid and an invalid time differ, and day and seconds are compared only when both times are
  // valid.
  if (!a.IsValid() || !b.IsValid()) return a.IsValid() == b.IsValid();
  return a.Day() == b.Day() && a.Seconds() == b.Seconds();
}

}  // namespace

CKVEContainer::CKVEContainer() { Clear(); }

CKVEContainer::CKVEContainer(bool report) {
  Clear();
  m_report = report ? 1 : 0;
  // The switch is thrown on Klog itself, not on this object, so the choice reaches beyond this
  // container.
  Klog::EnableMessageBoxes(report);
}

CKVEContainer::~CKVEContainer() { Reset(); }

void CKVEContainer::Reset() {
  // Back to the default modes, so a later Open reads under the writer lock. Neither this nor Clear
  // closes m_database.
  m_readOnly = 1;
  m_exclusive = 1;
  m_report = 0;
  Clear();
}

void CKVEContainer::Clear() {
  m_header.RemoveAll();
  m_history.Clear();
  m_systems.RemoveAll();
  m_objects.RemoveAll();
  m_observations.RemoveAll();
  m_nodes.RemoveAll();
  m_computations.RemoveAll();
  m_filters.RemoveAll();
  m_observationFilters.RemoveAll();
  m_echosounders.RemoveAll();
  m_heights.RemoveAll();
  m_anchors.RemoveAll();
  m_outputs.RemoveAll();
  m_snippets.RemoveAll();
  m_adcpSettings.clear();
  m_monitorSettings.RemoveAll();
  m_tideSettings.Clear();
  m_fixDefinition.Reset();
  std::memset(&m_lineInfo, 0, sizeof m_lineInfo);
}

bool CKVEContainer::Open(const std::string& path) {
  // With m_readOnly at 0 a missing file is created instead of refused.
  return m_database.Open(path, m_readOnly != 0, m_exclusive != 0, Report());
}

bool CKVEContainer::ReadHeader(const std::string& path, std::uint32_t flags) {
  // The header read ends with the database closed, so the state on entry is noted here to open it
  // again afterwards.
  const bool wasOpen = m_database.IsOpen();
  if (!wasOpen && !m_database.Open(path, true, m_exclusive != 0, Report())) return false;
  // Without kReadLists the database reads into a scratch header and the member lists keep what
  // they hold.
  const bool lists = (flags & kReadLists) != 0;
  const bool ok = m_database.ReadHeader(Report(), lists ? &m_header : nullptr,
                                        lists ? &m_history : nullptr, lists ? &m_systems : nullptr,
                                        nullptr, nullptr, nullptr, flags);
  // The caller sees the open state it had before.
  if (wasOpen && !m_database.IsOpen()) m_database.Open(path, true, m_exclusive != 0, Report());
  return ok;
}

DatabaseDefinitionLists CKVEContainer::FurtherLists(std::uint32_t flags) {
  DatabaseDefinitionLists l;
  // The database attaches the further lists only together with the
  // computation set-ups.
  if (!(flags & kComputations)) return l;
  // Flags 256 + 1024 = 1280 attach the computations and the outputs group but no filters; 1024
  // alone attaches nothing.
  l.computations = &m_computations;
  if (flags & kFiltersAndSettings) {
    l.filters = &m_filters;
    l.observationFilters = &m_observationFilters;
    l.echosounders = &m_echosounders;
    l.snippets = &m_snippets;
    l.heights = &m_heights;
  }
  if (flags & kOutputsAndResults) {
    l.anchors = &m_anchors;
    l.outputs = &m_outputs;
    l.fixDefinition = &m_fixDefinition;
    l.lineInfo = &m_lineInfo;
    l.adcpSettings = &m_adcpSettings;
    l.monitorSettings = &m_monitorSettings;
    l.tideSettings = &m_tideSettings;
  }
  return l;
}

bool CKVEContainer::Load(const std::string& path, std::uint32_t flags) {
  const bool wasOpen = m_database.IsOpen();
  // With null observations and nodes the database builds just the object list from the header.
  const bool derived = (flags & kObservationsAndNodes) != 0;
  const bool ok = m_database.Load(path, m_exclusive != 0, Report(), &m_header, &m_history,
                                  &m_systems, &m_objects, derived ? &m_observations : nullptr,
                                  derived ? &m_nodes : nullptr, FurtherLists(flags), flags);
  if (wasOpen && !m_database.IsOpen()) m_database.Open(path, true, m_exclusive != 0, Report());
  return ok;
}

bool CKVEContainer::LoadAll(const std::string& path, bool clearFirst) {
  // The database empties the main lists itself once the file is open, so clearing here matters
  // when opening fails: without it the previous survey would still stand in the lists.
  if (clearFirst) Clear();
  return m_database.Load(path, true, Report(), &m_header, &m_history, &m_systems, &m_objects,
                         &m_observations, &m_nodes,
                         FurtherLists(kComputations | kFiltersAndSettings | kOutputsAndResults), 0);
}

bool CKVEContainer::SaveAll(const std::string& path, bool clearAfter) {
  const bool ok = m_database.Save(
      path, true, Report(), &m_header, &m_history, &m_systems, &m_objects, &m_observations,
      &m_nodes, FurtherLists(kComputations | kFiltersAndSettings | kOutputsAndResults));
  // This runs after a failed save too, so a caller that wants to try again passes false.
  if (clearAfter) Clear();
  return ok;
}

CKVETime CKVEContainer::RecordingStart() const { return HistoryTime(m_history, 3, false); }
CKVETime CKVEContainer::RecordingEnd() const { return HistoryTime(m_history, 3, true); }
CKVETime CKVEContainer::HistoryStart2() const { return HistoryTime(m_history, 2, false); }

// --- collection ---------------------------------------------------------------

CKVEContainerCollection::CKVEContainerCollection(bool report) { Klog::EnableMessageBoxes(report); }

CKVEContainerCollection::~CKVEContainerCollection() { RemoveAll(); }

void CKVEContainerCollection::RemoveAll() {
  for (auto& c : m_containers)
    if (c->m_database.IsOpen()) c->m_database.Close();
  // Destroys the containers, so references handed out by GetAt end here.
  m_containers.clear();
  m_rejected.clear();
}

CKVEContainer& CKVEContainerCollection::GetAt(std::size_t index) const {
  if (index >= m_containers.size()) throw std::invalid_argument("container index out of range");
  return *m_containers[index];
}

CKVETime CKVEContainerCollection::GetStartTime() const {
  if (m_containers.empty()) return CKVETime();
  // The front container is the one whose recording ends first, which need not be the one that
  // starts first.
  const CKVETime start = m_containers.front()->RecordingStart();
  return start.IsValid() ? start : m_containers.front()->RecordingEnd();
}

void CKVEContainerCollection::InsertByTime(std::unique_ptr<CKVEContainer> container,
                                           const CKVETime& endTime) {
  // Equal ends keep their order of insertion: with ends 10:00 and 12:00 present, another 12:00
  // goes last. endTime should be the container's own RecordingEnd, as later insertions compare
  // with that.
  auto at = m_containers.begin();
  while (at != m_containers.end() && !(endTime < (*at)->RecordingEnd())) ++at;
  m_containers.insert(at, std::move(container));
}

bool CKVEContainerCollection::Load(const std::vector<std::string>& paths, bool reopenWritable,
                                   bool matchHistoryStart, std::uint32_t flags) {
  if (!m_containers.empty() || !m_rejected.empty()) RemoveAll();
  if (paths.empty()) return false;
  CKVETime reference;
  for (const auto& path : paths) {
    auto c = std::make_unique<CKVEContainer>();
    const bool loaded = c->Load(path, flags | CKVEContainer::kReadLists);
    const CKVETime end = c->RecordingEnd();
    bool passes = true;
    if (matchHistoryStart) {
      const CKVETime start2 = c->HistoryStart2();
      // The first valid start becomes the reference for the files after it, so the order of paths
      // matters. Until there is one, both times are invalid and count as equal.
      if (!reference.IsValid()) reference = start2;
      passes = SameTime(start2, reference);
    }
    if (loaded && end.IsValid() && passes) {
      // The move below empties c. The container itself stays at its address on the heap, so this
      // pointer holds.
      CKVEContainer* kept = c.get();
      InsertByTime(std::move(c), end);
      if (reopenWritable) kept->m_database.Open(path, false, true, 1);
    } else {
      m_rejected.push_back(path);
    }
  }
  return m_containers.size() == paths.size();
}
