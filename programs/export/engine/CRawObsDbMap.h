#pragma once
// Recorded raw observations of the bound survey database, looked up by
// time. One CRawObsDb per source (export object, item, system, observation,
// node) walks its stream's chain forward and keeps the record last passed,
// so that requests with increasing times read every record about once.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "programs/export/engine/RawDataBlock.h"
#include "programs/export/engine/RawSourceKey.h"
#include "programs/export/engine/sObsWrap.h"

class CHdrList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
struct sNodeDef;
struct sObsDef;

class CRawObsDb {
 public:
  void Clear();

  sObsWrap entry;                     // its firstOffset is the next record to read
  // The chosen observation's two nodes, and the observations of the
  // system's streams that fit the source (type 63 left out).
  const sNodeDef* fromNode = nullptr;
  const sNodeDef* toNode = nullptr;
  std::vector<const sObsDef*> systemObservations;
  // The system's definition record from the header list: 219 for a
  // single-beam system, 220 for a multibeam, 221 for a multi-transducer,
  // 262 for an ADCP system; empty for others.
  std::int32_t headerRecordId = 0;
  std::vector<std::uint8_t> headerRecord;
  // A multi-transducer system's transducer nodes by beam number (header
  // records 171: system, node number, the beam number as text).
  std::map<std::int32_t, const sNodeDef*> beamNodes;
  // Extra data of the source; no stream of this format carries any.
  std::vector<std::uint8_t> auxiliary;
  std::vector<std::uint8_t> kept;     // the record last passed or delivered
  CKVETime keptTime;
  std::int64_t keptOffset = -1;
  double interval = 0.0;
  bool delivered = false;             // the last search gave `kept`
  // A position system's datum index from the header list, looked up at
  // the source's first record (the header list stays as the source was
  // made from it, as `headerRecord` does).
  mutable std::optional<int> positionDatum;
  // Over the stream's next records: shared by the sources of one stream,
  // which move through it side by side.
  ReadAheadWindow* window = nullptr;
  // The record the search read last, at `readOffset` of the opening
  // `readOpening` of the block, with its time and link: a search reads the
  // stream's next record at every trigger, and most triggers find it not
  // yet due and leave it the next, so it is served again without a read.
  std::vector<std::uint8_t> read;
  std::int64_t readOffset = -1;
  std::uint64_t readOpening = 0;
  CKVETime readTime;
  std::int32_t readLink = 0;
};

class CRawObsDbMap {
 public:
  void Init(const std::vector<sObsWrap>* sources) { m_sources = sources; }
  // The definition lists of the bound database (borrowed; any may be null).
  void SetDefinitions(const CHdrList* header, const CSysDefList* systems, const CObsDefList* observations,
                      const CNodeDefList* nodes) {
    m_header = header;
    m_systems = systems;
    m_observations = observations;
    m_nodes = nodes;
  }
  bool OpenDatabase(const std::string& path);
  void Close() { m_block.Close(); }
  RawDataBlock& Block() { return m_block; }
  // The end of the bound recording (borrowed; null for none): a stream
  // whose chain ends long before it is told through the block's cuts.
  void SetRecordingEnd(const CKVETime* end) { m_recordingEnd = end; }

  static RawSourceKey MakeKey(std::int32_t exportIndex, std::int32_t itemIndex, std::int32_t systemId,
                              std::int32_t observationId, std::int32_t nodeId) {
    return {exportIndex, itemIndex, systemId, observationId, nodeId};
  }
  // The source of the key, made on first use; null when no stream matches.
  CRawObsDb* GetSource(std::int32_t exportIndex, std::int32_t itemIndex, std::int32_t systemId,
                       std::int32_t observationId, std::int32_t nodeId);
  // The record nearest to `time` within the limits (seconds after and
  // before); null when there is none. The source must exist (GetSource).
  const CRawObsDb* ReadNearest(const RawSourceKey& key, const CKVETime& time, double forwardLimit,
                               double backwardLimit);
  // The source's kept record, without reading; null when there is none.
  const CRawObsDb* FetchCurrent(const RawSourceKey& key) const;
  // While set, ReadNearest reads nothing and gives again what each
  // source's last search gave (null where that found nothing): a second
  // evaluation of the same trigger must see the records of the first, the
  // streams having moved on past them.
  void SetRepeatLastSearch(bool on) { m_repeatLastSearch = on; }
  // The source's auxiliary data after its first 32 bytes; null when it
  // has none.
  static const std::uint8_t* GetAuxiliaryData(const CRawObsDb& source, std::size_t& size);
  void RemoveAll() {
    m_map.clear();
    m_block.ForgetWindows();
    m_windows.clear();
  }
  std::size_t GetCount() const { return m_map.size(); }

 private:
  const sObsWrap* FindEntry(std::int32_t systemId, std::int32_t observationId, std::int32_t nodeId) const;

  void FillBeamNodes(CRawObsDb& source, std::int32_t systemId) const;
  void FillDefinitions(CRawObsDb& source, std::int32_t systemId, std::int32_t observationId,
                       std::int32_t nodeId) const;
  // The source's chain ended: at its record at `offset` (time `last`), or,
  // with `zeroedAt`, on the zeroed record its kept one led to.
  void NoteChainEnd(const CRawObsDb& source, std::int64_t offset, const CKVETime& last, std::int64_t zeroedAt);

  const CKVETime* m_recordingEnd = nullptr;

  const std::vector<sObsWrap>* m_sources = nullptr;
  const CHdrList* m_header = nullptr;
  const CSysDefList* m_systems = nullptr;
  const CObsDefList* m_observations = nullptr;
  const CNodeDefList* m_nodes = nullptr;
  std::map<RawSourceKey, std::unique_ptr<CRawObsDb>> m_map;
  std::map<const sObsWrap*, ReadAheadWindow> m_windows;  // by stream
  RawDataBlock m_block;
  std::vector<std::uint8_t> m_scratch;
  bool m_repeatLastSearch = false;
};

// The time of a raw record of a type (the positions of the observation
// scan); invalid for a type without one, and for a PPS record (242) whose
// status word is not 1.
CKVETime RawObservationTime(std::int32_t recordType, const std::uint8_t* record, std::size_t size);
inline CKVETime RawObservationTime(std::int32_t recordType, const std::vector<std::uint8_t>& record) {
  return RawObservationTime(recordType, record.data(), record.size());
}
