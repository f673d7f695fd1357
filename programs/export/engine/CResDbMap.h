#pragma once
// Results of the batch's results file looked up by time: one forward-only
// cursor per result stream (a computation's adjustment events, or a node's
// position events under one computation), keyed by
// "export index-item key-id-id".
//
// Results file parts used: block 14 holds the adjustment event records (56
// bytes), the block after block 16 the node event records (176 bytes).
// Every record starts with the offset of its chain's next record (-1: the
// last one) and its time as a 16-byte SYSTEMTIME; node records carry the
// position's two coordinates at bytes 56 and 64.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "programs/export/engine/ChainCutLog.h"
#include "core/ReadAheadWindow.h"
#include "programs/export/engine/TimeSink.h"
#include "surveydb/CKVEFile.h"

class CResAdjList;
class CResNodeList;
class CQTrigger;

class CResDb {
 public:
  bool isNode = false;
  std::int32_t id1 = 0, id2 = 0;        // adjustment id and 0, or computation and node
  // Where the next search starts reading: the record after `previous`;
  // -1 once the chain's last record was passed, -2 where its link is cut.
  std::int64_t nextOffset = -1;
  std::vector<std::uint8_t> record;     // the record chosen by the last search
  // The last record passed: none later lies at or before the triggers
  // searched so far. Zeroed, with an invalid time, before the first.
  std::vector<std::uint8_t> previous;
  CKVETime previousTime;
  CKVETime chosenFor;                   // the trigger time the last record was chosen for
  bool found = false;                   // the last search gave `record`
  // Over the stream's next records: shared by the cursors of one stream.
  ReadAheadWindow* window = nullptr;
};

class CResDbMap {
 public:
  static constexpr std::size_t kAdjustmentRecordSize = 56;
  static constexpr std::size_t kNodeRecordSize = 176;

  ~CResDbMap() { Close(); }
  // Closes any open file, then opens the results file and finds the two
  // event payloads; false when it cannot be opened or holds neither. A file
  // cut short keeps the records before the cut and says so in GetWarning().
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_file.IsOpen(); }
  const std::string& GetLastError() const { return m_error; }
  const std::string& GetWarning() const { return m_warning; }
  ChainCutLog& Cuts() { return m_cuts; }
  void SetLists(const CResAdjList* adjustments, const CResNodeList* nodes) {
    m_adjustments = adjustments;
    m_nodes = nodes;
  }

  const CResAdjList* Adjustments() const { return m_adjustments; }
  const CResNodeList* Nodes() const { return m_nodes; }

  // A cursor's key: export object, item, and the two ids. Looked up per
  // trigger, it is compared as four numbers, not formatted as a text.
  using Key = std::array<std::int32_t, 4>;
  static Key MakeKey(std::int32_t exportIndex, std::int32_t itemKey, std::int32_t a, std::int32_t b) {
    return {exportIndex, itemKey, a, b};
  }
  CResDb* AddAdjustmentCursor(std::int32_t exportIndex, std::int32_t itemKey, std::int32_t adjustmentId);
  CResDb* AddNodeCursor(std::int32_t exportIndex, std::int32_t itemKey, std::int32_t computationId,
                        std::int32_t nodeId);
  CResDb* FindNearestAdjustmentRecord(const CQTrigger& trigger, std::int32_t itemKey, std::int32_t adjustmentId);
  CResDb* FindNearestNodeRecord(const CQTrigger& trigger, std::int32_t itemKey, std::int32_t computationId,
                                std::int32_t nodeId);
  CResDb* FindNodeRecordAtOrBefore(const CQTrigger& trigger, std::int32_t itemKey, std::int32_t computationId,
                                   std::int32_t nodeId);
  // Hands the times of the node's updates (every `step`-th, or every
  // `step` metres moved) to `take`; false when there were none.
  bool CollectNodeUpdateTimes(std::int32_t exportIndex, std::int32_t computationId, std::int32_t nodeId,
                              double step, const TimeSink& take, bool byDistance);
  bool CollectNodeUpdateTimes(std::int32_t exportIndex, std::int32_t computationId, std::int32_t nodeId,
                              double step, std::vector<CKVETime>& times, bool byDistance) {
    times.clear();
    return CollectNodeUpdateTimes(
        exportIndex, computationId, nodeId, step, [&times](const CKVETime& t) { times.push_back(t); }, byDistance);
  }
  CResDb* Lookup(const Key& key) const;
  // While set, the searches read nothing and give again what each cursor's
  // last search gave (null where that found nothing): a second evaluation
  // of the same trigger must see the results of the first.
  void SetRepeatLastSearch(bool on) { m_repeatLastSearch = on; }
  void RemoveAll() {
    m_map.clear();
    m_windows.clear();
  }

  // For tests and tools: the payload positions found (-1: not set).
  std::int64_t AdjustmentPayload() const { return m_adjustmentPayload; }
  std::int64_t NodePayload() const { return m_nodePayload; }

 private:
  struct Payload {
    std::int64_t position = -1;
    std::uint64_t size = 0;
    std::int32_t block = 0;  // the id of the block holding it
  };
  // Whether the chain goes on from the record at `current` to `link`; a
  // link that is neither an end nor a forward link is a cut, told once.
  bool FollowLink(const Payload& payload, std::int64_t current, std::int64_t link, std::size_t size);
  static constexpr std::int64_t kChainEnded = -1;
  static constexpr std::int64_t kChainCut = -2;
  // Moves the cursor past `record`, read at `offset`.
  void Pass(CResDb* cursor, const Payload& payload, std::int64_t offset, const std::vector<std::uint8_t>& record,
            const CKVETime& time);
  // The record passed last as the search's answer: none before the first
  // record or after the trigger; within `windowBefore` when that is not
  // negative (the nearest search).
  CResDb* TakePassed(CResDb* cursor, const CQTrigger& trigger, double windowBefore);
  // A node stream gives the record it chose for a trigger time once: the
  // same time searched again finds none.
  static bool RepeatsNodeTrigger(const CResDb* cursor, const CQTrigger& trigger);
  CResDb* Nearest(CResDb* cursor, const Payload& payload, std::size_t size, const CQTrigger& trigger);
  CResDb* Search(CResDb* cursor, const Payload& payload, std::size_t size, const CQTrigger& trigger, bool atOrBefore);
  CResDb* AtOrBefore(CResDb* cursor, const CQTrigger& trigger);
  bool ReadAt(ReadAheadWindow& window, const Payload& payload, std::int64_t offset, std::size_t size,
              std::vector<std::uint8_t>& out);
  bool NextLinkOk(const Payload& payload, std::int64_t current, std::int64_t link, std::size_t size) const;

  CKVEFile m_file;
  std::uint64_t m_opening = 0;
  std::string m_path;
  ChainCutLog m_cuts;
  std::string m_error;
  std::string m_warning;
  std::int64_t m_adjustmentPayload = -1;
  std::int64_t m_nodePayload = -1;
  Payload m_adjustment, m_node;
  const CResAdjList* m_adjustments = nullptr;
  const CResNodeList* m_nodes = nullptr;
  std::map<Key, std::unique_ptr<CResDb>> m_map;
  std::map<std::array<std::int32_t, 3>, ReadAheadWindow> m_windows;  // by stream: node or not, its two ids
  bool m_repeatLastSearch = false;
  std::vector<std::uint8_t> m_read;  // the record a search reads, kept for the next search's buffer
};

// The time of a result record (SYSTEMTIME at byte 4); invalid when short.
CKVETime ResultRecordTime(const std::vector<std::uint8_t>& record);
