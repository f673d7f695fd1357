#include "programs/export/engine/ObservationTimeWalk.h"

#include <memory>

#include "programs/export/engine/CRawObsDbMap.h"
#include "programs/export/engine/RawDataBlock.h"
#include "programs/export/engine/sObsWrap.h"

namespace {

constexpr std::int32_t kPpsRecord = 242;

struct Cursor {
  std::int64_t offset = -1;  // the next record; < 0: the stream has ended
  std::int64_t counter = -1;
  std::unique_ptr<ReadAheadWindow> window = std::make_unique<ReadAheadWindow>();
};

// The live stream whose next record lies first in the file.
Cursor* Earliest(std::vector<Cursor>& cursors, std::size_t& index) {
  Cursor* earliest = nullptr;
  for (std::size_t i = 0; i < cursors.size(); ++i)
    if (cursors[i].offset >= 0 && (!earliest || cursors[i].offset < earliest->offset)) {
      earliest = &cursors[i];
      index = i;
    }
  return earliest;
}

// Reads the cursor's record and hands its time on; false when the stream
// ends there.
bool Step(RawDataBlock& block, const TimeStreamRequest& request, Cursor& c, std::vector<std::uint8_t>& record,
          std::size_t index, const StreamTimeSink& take) {
  const sObsWrap& w = *request.stream;
  const auto size = static_cast<std::size_t>(w.recordSize);
  if (!block.ReadRecord(*c.window, c.offset, size, record)) return false;
  const CKVETime t = RawObservationTime(w.recordType, record);
  if (!t.IsValid()) {
    if (w.recordType != kPpsRecord) block.TimeCut(c.offset);  // time-sync records of another status have none
    return false;
  }
  const std::int32_t link = LinkOfRecord(record);
  if (link > 0 || link == -1) {
    c.counter = (c.counter + 1) % request.every;
    if (c.counter == 0) take(index, t);
  }
  // The chain moves forward inside the block or it ends here.
  if (!block.FollowLink(c.offset, link, size)) return false;
  c.offset = link;
  return true;
}

}  // namespace

bool WalkObservationTimes(RawDataBlock& block, const std::vector<TimeStreamRequest>& requests,
                          const StreamTimeSink& take) {
  std::vector<Cursor> cursors(requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    cursors[i].offset = requests[i].every >= 1 ? requests[i].stream->firstOffset : -1;
    block.AddWindow(cursors[i].window.get());
  }
  std::vector<std::uint8_t> record;
  std::size_t index = 0;
  while (Cursor* c = Earliest(cursors, index))
    if (!Step(block, requests[index], *c, record, index, take)) c->offset = -1;
  for (const Cursor& c : cursors) block.RemoveWindow(c.window.get());
  return block.IsOpen();
}
