/*
 * Reads the time and fix span of a results file and words the reason why it cannot belong to a
 * recording. ReadResultsSpan tries the fix events first and falls back to a node's time range.
 * ResultsMismatch compares that span with the recording's, times before fix numbers, and gives the
 * first mismatch it meets.
 */
#include "programs/export/engine/ResultsFileMatch.h"

#include "core/TimeTexts.h"
#include "platform/SystemTime.h"
#include "surveydb/CKVEResultsFile.h"

namespace {

// (an all-zero time, which the reader gives for none, is not valid)
CKVETime TimeOf(const SYSTEMTIME& st) { return CKVETime::FromTimeRecord(TimeRecordFromSystemTime(st)); }

std::string Text(const CKVETime& t) { return FormatDateTimeText(t, 0, ':'); }

bool Known(const RecordingSpan& r) { return r.first.IsValid() && r.last.IsValid(); }
bool Known(const ResultsSpan& r) { return r.first.IsValid() && r.last.IsValid(); }

std::string TimesMismatch(const RecordingSpan& recording, const ResultsSpan& results) {
  const double from = recording.first.TotalSeconds() - kResultsSpanSlack;
  const double to = recording.last.TotalSeconds() + kResultsSpanSlack;
  const double first = results.first.TotalSeconds(), last = results.last.TotalSeconds();
  const bool startsInside = first >= from && first <= to;
  // A damaged end lifts the upper limit for the last time only. For a recording from 1000 to 2000
  // s the limits are 940 and 2060: with a damaged end, results from 1500 to 5000 pass, while
  // results starting at 2100 are still refused.
  const bool endsInside = last >= from && (last <= to || recording.endDamaged);
  if (startsInside && endsInside) return {};
  return std::string("its ") + (results.fixEvents ? "fixes" : "results") + " run from " + Text(results.first) +
         " to " + Text(results.last) + ", the survey was recorded from " + Text(recording.first) + " to " +
         Text(recording.last);
}

std::string FixesMismatch(const RecordingSpan& recording, const ResultsSpan& results) {
  // The node fallback of ReadResultsSpan leaves the fix numbers at 0, so they are compared only
  // when the span came from fix events.
  if (!results.fixEvents || recording.lastFix <= 0) return {};
  // Recorded fixes 100 to 250 accept results 120 to 250 and refuse 90 to 200. The last test
  // refuses a reversed range, which matters most when a damaged end has lifted the upper limit.
  const bool inside = results.firstFix >= recording.firstFix &&
                      (results.lastFix <= recording.lastFix || recording.endDamaged) &&
                      results.firstFix <= results.lastFix;
  if (inside) return {};
  return "its fixes " + std::to_string(results.firstFix) + " to " + std::to_string(results.lastFix) +
         " are not among the survey's fixes " + std::to_string(recording.firstFix) + " to " +
         std::to_string(recording.lastFix);
}

}  // namespace

ResultsSpan ReadResultsSpan(const std::string& path) {
  ResultsSpan span;
  SYSTEMTIME first{}, last{};
  std::int32_t firstFix = 0, lastFix = 0;
  CKVEResultsFile fixes;
  // An opened file whose fix times are not valid counts as one without fix events; the span is
  // still untouched then, and a second reader tries the nodes.
  if (fixes.OpenAndReadInfo(path, false, false, &first, &last, &firstFix, &lastFix, nullptr, nullptr, nullptr, 0) &&
      TimeOf(first).IsValid() && TimeOf(last).IsValid()) {
    span.first = TimeOf(first);
    span.last = TimeOf(last);
    span.fixEvents = true;
    span.firstFix = firstFix;
    span.lastFix = lastFix;
    return span;
  }
  // With no lists attached the read takes the first node's time range alone.
  constexpr int kNodeTimeRange = 8;
  CKVEResultsFile nodes;
  if (nodes.OpenAndReadAll(path, false, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, kNodeTimeRange)) {
    span.first = TimeOf(nodes.GetFirstTime());
    span.last = TimeOf(nodes.GetLastTime());
  }
  return span;
}

std::string ResultsMismatch(const RecordingSpan& recording, const ResultsSpan& results) {
  if (!Known(recording) || !Known(results)) return {};
  if (std::string times = TimesMismatch(recording, results); !times.empty()) return times;
  return FixesMismatch(recording, results);
}
