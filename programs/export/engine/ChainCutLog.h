#pragma once
// Record chains (raw data in a survey database, events in a results file)
// end at a zero or -1 link. A link that points backwards or out of its
// block, or a record that cannot be read, cuts the chain short: the export
// of that stream ends early. Each cut is told once, with the file and the
// block, however many searches run into it.
//
// A chain may also end well before the recording does, at a link that
// reads as an end: a sensor that stopped, or a zeroed part of the file
// (its links read as 0). Where the record the chain ends on is itself
// zeroed (no valid time, a zero link: the recorder ends a chain with -1 and
// a whole record) the damage is evident and told as a cut; otherwise it
// goes to the warning sink, as the sensor may really have stopped.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "core/CKVETime.h"

class ChainCutLog {
 public:
  using Sink = std::function<void(const std::string& message)>;
  void SetSink(Sink sink) { m_sink = std::move(sink); }
  void SetWarningSink(Sink sink) { m_warningSink = std::move(sink); }
  // A new file: its cuts are told anew.
  void Clear() { m_told.clear(); }
  // The record at `offset` of block `block` links on to `link`, which the
  // chain cannot follow.
  void Cut(const std::string& path, std::int32_t block, std::int64_t offset, std::int64_t link);
  // The record at `offset` of block `block` has no valid time.
  void InvalidTime(const std::string& path, std::int32_t block, std::int64_t offset);

  // What ends a chain before the recording's end: the chain's last record
  // (at `offset`, time `last`) and the record it led to, when that one is
  // zeroed (`zeroedAt`, -1 for none).
  struct ChainEnd {
    std::string sensor;
    std::int64_t offset = -1;
    CKVETime last;
    std::int64_t zeroedAt = -1;
  };
  // Told when the chain ends more than kEarlyEnd seconds before
  // `recordingEnd`: a cut where the record it led to is zeroed, else a warning.
  void EndsEarly(const std::string& path, std::int32_t block, const ChainEnd& end, const CKVETime& recordingEnd);
  static constexpr double kEarlyEnd = 60.0;

 private:
  void Tell(std::int32_t block, std::int64_t offset, const std::string& message);

  Sink m_sink;
  Sink m_warningSink;
  std::set<std::pair<std::int32_t, std::int64_t>> m_told;
};
