#pragma once
// How a batch learns about its recording and its neighbours: the meta data
// header record (233) gives the recording's name, its template database,
// its run-in and whether it is a numbered part of a longer recording; the
// batch list then decides which parts really continue the one before and,
// in the OGP modes, which databases stay out of the export.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "programs/export/engine/ExportBatchTypes.h"
#include "surveydb/CHdrList.h"

namespace Kve::Export {

struct RecordingMeta {
  CKVETime start, end;
  std::string templateName;
  std::string recordingName;
  std::int32_t partCount = 0;
};

// Meta data record 233 (1280 bytes): +8 part count, +16 start and +56 end
// time (16-byte time records), +88 template database path, +348 recording
// name. False when the database has no such record.
bool ReadRecordingMeta(const CHdrList& header, RecordingMeta& meta);

// Fills the batch from the recording facts. Older recorders wrote no
// usable start time: only a start after 2006-12-23 (MJD day 13505) with an
// end after it gives a run-in. `lastData` is moved to the recording's end
// when that is later.
void ApplyRecordingMeta(const RecordingMeta& meta, const CKVETime& firstData, CKVETime& lastData, CBatch& batch);
// Its part of the recorded times alone: the run-in and `lastData`.
void ApplyRecordingTimes(const RecordingMeta& meta, const CKVETime& firstData, CKVETime& lastData, CBatch& batch);

// Ascending by the database's start time (0 for an invalid time).
void SortBatchesByStart(std::vector<CBatch>& batches);

// A part stays continued only behind the part of the same sequence; in the
// OGP modes (1, 2) databases of another template, or continued parts whose
// template changed in between, are excluded.
void MarkContinuedAndExcluded(std::vector<CBatch>& batches, std::int32_t ogpMode);

// The first "*.ywd" file under `folder` (sub-folders included, in name
// order) whose title equals the database's file title, case ignored; empty
// when there is none. `inSubFolder` tells whether it lies below `folder`.
std::string FindPointDataFile(const std::string& folder, const std::string& databasePath, bool& inSubFolder);

// The recording times a point-data file gives; false (times invalid) when
// it cannot be read or gives none.
bool ReadPointDataTimes(const std::string& path, CKVETime& start, CKVETime& end);

// The summary the batch table shows of a point-data file: its recording
// times, survey line, systems with their ping counts and node position
// lists. False when the file cannot be read.
bool ReadPointDataSummary(const std::string& path, CBatch::YwdInfo& info);

}  // namespace Kve::Export
