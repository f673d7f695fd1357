#pragma once
// The times of several observation streams of block 7, taken in one pass
// over the file. The streams' records lie among each other in recording
// order, so walking one stream after another read the whole block once per
// stream; here the stream whose next record lies first in the file reads
// next, each stream through a window that the others look into, and each
// part of the block is read about once however many streams there are.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/CKVETime.h"

class RawDataBlock;
struct sObsWrap;

struct TimeStreamRequest {
  const sObsWrap* stream = nullptr;
  std::int32_t every = 1;  // every n-th record counts
};

// Told the time of each counted record, with the index of its request.
using StreamTimeSink = std::function<void(std::size_t request, const CKVETime& time)>;

// Walks the requested streams side by side. A stream ends at its chain's
// end, at a link it cannot follow and at a record without a valid time
// (told as a cut, except for a time-sync record of another status); each
// stream's times come in its own order. False when a read error closed the
// file.
bool WalkObservationTimes(RawDataBlock& block, const std::vector<TimeStreamRequest>& requests,
                          const StreamTimeSink& take);
