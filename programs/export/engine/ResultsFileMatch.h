#pragma once
// Whether a results file holds the results of the recording it is found
// beside. It is found by the database's name alone, and a results file of
// another recording (another day's copy, the line recorded next) would put
// its positions at this recording's fixes without a word.
//
// A computation's results lie inside the recording it ran over. The rule:
// the results' first and last times (of their fix events, or of their first
// node's events where they hold no fix events) lie inside the recording's
// span from its first to its last record, widened by kResultsSpanSlack at
// each end, and the results' fix numbers lie among the recording's. Results
// of part of the recording (a computation started late or stopped early,
// fixes without results) belong. Where the recording's end is damaged, the
// results may run on past the end that is left.
#include <cstdint>
#include <string>

#include "core/CKVETime.h"

// A result stamped with its observation's time rather than the recorder's
// may lie a little before the first record or after the last one; another
// recording's lie at least a line's length away.
inline constexpr double kResultsSpanSlack = 60.0;

struct RecordingSpan {
  CKVETime first, last;                    // invalid: not known
  std::int32_t firstFix = 0, lastFix = 0;  // a last fix of 0 or less: no fix numbers known
  bool endDamaged = false;
};

struct ResultsSpan {
  CKVETime first, last;  // invalid: the file holds no timed events
  bool fixEvents = false;  // the times are its fix events', with their numbers
  std::int32_t firstFix = 0, lastFix = 0;
};

/// The span of the results file `path`: its fix events', else its first
/// node's events' (nothing known when it holds neither or cannot be read).
ResultsSpan ReadResultsSpan(const std::string& path);

/// Why results of `results` cannot be the recording's, as a text for the
/// message; empty when they can be, or when either span is not known.
std::string ResultsMismatch(const RecordingSpan& recording, const ResultsSpan& results);
