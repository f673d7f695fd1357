// The rule that ties a results file to its recording, at its edges: the
// slack at either end, the fix numbers of results that carry fix events,
// a recording whose end is damaged, and spans that are not known. (The
// sample's results carry node events only: tarnik's runs of it are in
// ResultsOfAnotherRecordingTest.)
#include <gtest/gtest.h>

#include <string>

#include "programs/export/engine/ResultsFileMatch.h"

namespace {

// Seconds from the recording's first record (10:00:00); it ends at 11:00:00
// with fixes 1 to 721.
CKVETime At(double seconds) {
  static const double start = CKVETime::FromDateTime(2026, 12, 17, 10, 0, 0.0).TotalSeconds();
  return CKVETime::FromTotalSeconds(start + seconds);
}

struct Case {
  const char* what;
  double first, last;     // the results' times
  bool fixEvents;
  int firstFix, lastFix;  // the results' fix numbers (with fix events)
  bool endDamaged;        // the recording's
  bool belongs;
};

constexpr Case kCases[] = {
    {"the whole recording", 0, 3600, false, 0, 0, false, true},
    {"part of it", 600, 1800, false, 0, 0, false, true},
    {"within the slack at both ends", -kResultsSpanSlack, 3600 + kResultsSpanSlack, false, 0, 0, false, true},
    {"starting before the slack", -kResultsSpanSlack - 1, 3000, false, 0, 0, false, false},
    {"ending after the slack", 600, 3600 + kResultsSpanSlack + 1, false, 0, 0, false, false},
    {"ending after a damaged end", 600, 7200, false, 0, 0, true, true},
    {"starting after a damaged end", 3600 + kResultsSpanSlack + 1, 7200, false, 0, 0, true, false},
    {"the next day", 86400, 90000, false, 0, 0, false, false},
    {"the hour before", -3600, 0, false, 0, 0, false, false},
    {"fixes among the recording's", 5, 3595, true, 2, 720, false, true},
    {"fixes past the recording's last", 5, 3595, true, 2, 900, false, false},
    {"fixes before the recording's first", 5, 3595, true, -5, 720, false, false},
    {"fixes past a damaged end", 5, 3595, true, 2, 900, true, true},
};

TEST(ResultsFileMatch, TheResultsLieInsideTheRecordingGiveOrTakeTheSlack) {
  RecordingSpan recording;
  recording.first = At(0);
  recording.last = At(3600);
  recording.firstFix = 1;
  recording.lastFix = 721;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    recording.endDamaged = c.endDamaged;
    ResultsSpan results;
    results.first = At(c.first);
    results.last = At(c.last);
    results.fixEvents = c.fixEvents;
    results.firstFix = c.firstFix;
    results.lastFix = c.lastFix;
    const std::string why = ResultsMismatch(recording, results);
    EXPECT_EQ(why.empty(), c.belongs) << why;
  }
}

TEST(ResultsFileMatch, NothingIsRefusedWhereASpanIsNotKnown) {
  RecordingSpan recording;
  recording.first = At(0);
  recording.last = At(3600);
  ResultsSpan results;
  EXPECT_EQ(ResultsMismatch(recording, results), "");  // no timed events
  results.first = At(86400);
  results.last = At(90000);
  EXPECT_EQ(ResultsMismatch(RecordingSpan(), results), "");  // no recorded range
  // Fix numbers the recording does not know are not compared.
  results.first = At(5);
  results.last = At(3595);
  results.fixEvents = true;
  results.firstFix = 1;
  results.lastFix = 5000;
  EXPECT_EQ(ResultsMismatch(recording, results), "");
}

}  // namespace
