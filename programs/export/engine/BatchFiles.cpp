/*
 * Gathers what an export needs to know about its batches: names and times from a header entry,
 * each batch's relation to its neighbours, and the contents of the point data file belonging to a
 * database. ApplyRecordingMeta sets the first guess at continuesPrevious, and
 * MarkContinuedAndExcluded corrects it by comparing neighbours, so the batches must be in their
 * final order by then. A path from FindPointDataFile can be passed on to ReadPointDataSummary or
 * ReadPointDataTimes, which both refuse an empty one.
 */
#include "programs/export/engine/BatchFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/IArchive.h"
#include "pointdata/ywd2/CFixData.h"
#include "pointdata/ywd2/CSystem.h"
#include "pointdata/ywd2/CTransducer.h"
#include "pointdata/ywd2/MetaData.h"
#include "pointdata/ywd2/YWDFile.h"
#include "geometry/CSurveyLine.h"

namespace Kve::Export {

namespace {

constexpr std::size_t kMetaSize = 1280;
// 1166832000 s after MJD 0: the first day recorders kept a start time.
constexpr double kFirstRecordedStart = 1166832000.0;

// The length is bounded by the field, so a name that fills it without a terminating zero is still
// read correctly.
std::string FixedText(const std::uint8_t* at, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(at);
  return std::string(text, strnlen(text, size));
}

// Day 0 marks a time that was not stored and gives a default CKVETime instead of a converted one.
CKVETime TimeAt(const std::uint8_t* record, std::size_t offset) {
  TimeRecord t;
  std::memcpy(&t, record + offset, sizeof t);
  if (t.day == 0) return CKVETime();
  return CKVETime::FromTimeRecord(t);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A batch without a valid start gets key 0 and so sorts before those with a positive start;
// batches with equal keys may come out in either order.
double StartKey(const CBatch& b) { return b.databaseFile.start.IsValid() ? b.databaseFile.start.TotalSeconds() : 0.0; }

}  // namespace

bool ReadRecordingMeta(const CHdrList& header, RecordingMeta& meta) {
  meta = RecordingMeta();
  const sHdrEntry* entry = header.FindEntry(233, 1);
  // The size test covers every read below, the furthest of which ends at byte 608 (348 + 260). On
  // failure meta holds its defaults, not values from an earlier call.
  if (!entry || entry->data.size() < kMetaSize) return false;
  const std::uint8_t* r = entry->pData();
  std::memcpy(&meta.partCount, r + 8, 4);
  meta.start = TimeAt(r, 16);
  meta.end = TimeAt(r, 56);
  meta.templateName = FixedText(r + 88, 260);
  meta.recordingName = FixedText(r + 348, 260);
  return true;
}

void ApplyRecordingMeta(const RecordingMeta& meta, const CKVETime& firstData, CKVETime& lastData, CBatch& batch) {
  batch.recordingName = meta.recordingName;
  batch.templateDatabase.path = meta.templateName;
  ApplyRecordingTimes(meta, firstData, lastData, batch);
  batch.continuesPrevious = meta.partCount > 1;
}

void ApplyRecordingTimes(const RecordingMeta& meta, const CKVETime& firstData, CKVETime& lastData, CBatch& batch) {
  batch.runInSeconds = 0.0;
  // The recorded times count only as a plausible pair; otherwise the run-in stays 0 and lastData
  // is unchanged.
  if (meta.start.IsValid() && meta.start.TotalSeconds() > kFirstRecordedStart && meta.end.IsValid() &&
      meta.end.TotalSeconds() > meta.start.TotalSeconds()) {
    // Data that begins 60 s before the recorded start gives 60; data that begins after it gives a
    // negative value.
    if (firstData.IsValid()) batch.runInSeconds = meta.start.TotalSeconds() - firstData.TotalSeconds();
    // lastData is only ever moved later, or filled in when it was invalid.
    if (!lastData.IsValid() || meta.end.TotalSeconds() > lastData.TotalSeconds()) lastData = meta.end;
  }
}

void SortBatchesByStart(std::vector<CBatch>& batches) {
  std::sort(batches.begin(), batches.end(), [](const CBatch& a, const CBatch& b) { return StartKey(a) < StartKey(b); });
}

void MarkContinuedAndExcluded(std::vector<CBatch>& batches, std::int32_t ogpMode) {
  // Runs front to back because each step relies on the flag already settled for the batch before.
  // With sequence numbers 4, 5, 5 and flags no, yes, yes, the second batch loses its flag, and the
  // third is then compared with it and keeps its own.
  for (std::size_t k = 1; k < batches.size(); ++k)
    if (batches[k].continuesPrevious && !batches[k - 1].continuesPrevious)
      batches[k].continuesPrevious = batches[k].sequenceNumber == batches[k - 1].sequenceNumber;
  if (ogpMode != 1 && ogpMode != 2) return;
  // The end time that continuing batches must match exactly. It starts invalid, so the first batch
  // after batch 0 with the same template path supplies it without being compared; later, each
  // batch that does not continue its predecessor replaces it.
  CKVETime reference;
  for (std::size_t k = 1; k < batches.size(); ++k) {
    CBatch& batch = batches[k];
    if (Lower(batch.templateDatabase.path) != Lower(batches[0].templateDatabase.path)) {
      batch.excludedFromExport = true;
    } else if (batch.continuesPrevious && reference.IsValid()) {
      const CKVETime& end = batch.templateDatabase.end;
      if (!end.IsValid() || end.TotalSeconds() != reference.TotalSeconds()) batch.excludedFromExport = true;
    } else {
      reference = batch.templateDatabase.end;
    }
  }
}

std::string FindPointDataFile(const std::string& folder, const std::string& databasePath, bool& inSubFolder) {
  inSubFolder = false;
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return {};
  const std::string title = Lower(std::filesystem::path(databasePath).stem().string());
  std::vector<std::filesystem::path> found;
  // An error during the walk ends it, but the files found up to then still count.
  for (auto it = std::filesystem::recursive_directory_iterator(
           folder, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    if (Lower(p.extension().string()) == ".ywd" && Lower(p.stem().string()) == title && it->is_regular_file(ec))
      found.push_back(p);
  }
  if (found.empty()) return {};
  // Files at the top come before those in sub-folders, then by name.
  const auto depth = [](const std::filesystem::path& p) { return std::distance(p.begin(), p.end()); };
  std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
    return depth(a) != depth(b) ? depth(a) < depth(b) : a < b;
  });
  // The second test settles cases where only the spelling differs: for folder "data/" the parent
  // "data" compares unequal, yet the relative path "a.ywd" has no parent part, so the file counts
  // as top level.
  inSubFolder = found.front().parent_path() != std::filesystem::path(folder).lexically_normal() &&
                std::filesystem::relative(found.front(), folder, ec).has_parent_path();
  return found.front().string();
}

// After a false return info may be partly filled, since members are set as the file is read.
bool ReadPointDataSummary(const std::string& path, CBatch::YwdInfo& info) {
  using namespace Kve::YWD2;
  YWDFile file;
  if (path.empty() || !file.Open(path, YWDFile::ReadOnly)) return false;
  // A damaged record of the file stops its reading with the archive's error.
  try {
  CKVETime start, end;
  if (file.GetRecordingTimes(start, end)) {
    info.start = start;
    info.end = end;
  }
  // The fix range, as a database gives it; 0 - 0 when the file has no fixes.
  CFixData firstFix, lastFix;
  file.ReadFixRange(firstFix, lastFix);
  info.value1 = firstFix.number;
  info.value2 = lastFix.number;
  CSurveyLine line;
  info.hasSurveyLine = file.ReadSurveyLine(line);
  if (info.hasSurveyLine) {
    info.surveyLineName = line.LineName();
    info.surveyLineType = line.GetKind();
    info.sectionCount = static_cast<std::int32_t>(line.GetSectionCount());
  }
  const std::vector<PingStreamSummary> pings = file.ListPingStreams();
  // Gives 0 when no ping stream belongs to this system and transducer.
  const auto pingCount = [&pings](std::int32_t system, std::int32_t transducer) {
    for (const PingStreamSummary& p : pings)
      if (p.systemId == system && p.transducerId == transducer) return static_cast<std::int32_t>(p.streams.at(2010).second);
    return 0;
  };
  // Cleared first so that a reused info does not collect old entries. Each transducer gets its own
  // entry, so a system with two appears twice under the same systemId, and one with none does not
  // appear.
  info.systems.clear();
  MetaData meta;
  if (file.ReadMetaData(meta))
    for (const CSystem& system : meta.systems)
      for (const auto& transducer : system.transducers) {
        CBatch::PointDataSystem entry;
        entry.kind = system.systemType;
        entry.systemId = system.systemId;
        entry.name = system.name;
        entry.objectId = transducer->vehicleId;
        entry.referenceNode = static_cast<std::int32_t>(transducer->vehicleNodeId);
        entry.transducerNode = static_cast<std::int32_t>(transducer->nodeId);
        entry.pings = pingCount(system.systemId, transducer->transducerId);
        info.systems.push_back(entry);
      }
  info.nodeLists.clear();
  for (const auto& stream : file.ListNodeStreams())
    info.nodeLists.push_back({static_cast<std::int32_t>(stream.key.part2), static_cast<std::int32_t>(stream.count)});
  } catch (const Kve::IArchiveException&) {
    return false;
  }
  file.Close();
  return true;
}

// Both times are reset before anything can fail. If the file yields times but one is invalid, the
// result is false although start and end hold what was read.
bool ReadPointDataTimes(const std::string& path, CKVETime& start, CKVETime& end) {
  start = end = CKVETime();
  Kve::YWD2::YWDFile file;
  if (path.empty() || !file.Open(path, Kve::YWD2::YWDFile::ReadOnly)) return false;
  CKVETime first, last;
  const bool read = file.GetRecordingTimes(first, last);
  file.Close();
  if (!read) return false;
  start = first;
  end = last;
  return start.IsValid() && end.IsValid();
}

}  // namespace Kve::Export
