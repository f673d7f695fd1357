#include "programs/export/engine/CRawObsDbMap.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/TimeRecord.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/RawRecordCodes.h"

namespace {

int TimePosition(std::int32_t type) {
  switch (type) {
    case 83: case 86: case 87: case 242: return 48;
    case 85: case 150: case 222: case 223: case 224: case 227: case 259: case 261: case 263: return 8;
    case 94: return 24;
    case 98: return 72;
    case 102: return 56;
    case 143: return 200;
    case 152: case 216: return 32;
    case 165: return 128;
    default: return -1;
  }
}

}  // namespace

CKVETime RawObservationTime(std::int32_t type, const std::uint8_t* record, std::size_t size) {
  const int at = TimePosition(type);
  if (at < 0 || size < static_cast<std::size_t>(at) + sizeof(TimeRecord)) return {};
  if (type == 242) {
    std::int32_t status = 0;
    if (size >= 8) std::memcpy(&status, record + 4, 4);
    if (status != 1) return {};
  }
  TimeRecord r;
  std::memcpy(&r, record + at, sizeof r);
  return CKVETime::FromTimeRecord(r);
}

void CRawObsDb::Clear() {
  fromNode = toNode = nullptr;
  systemObservations.clear();
  headerRecordId = 0;
  headerRecord.clear();
  beamNodes.clear();
  auxiliary.clear();
  kept.clear();
  keptTime = CKVETime();
  interval = 0.0;
  delivered = false;
  read.clear();
  readOffset = -1;
  readOpening = 0;
}

bool CRawObsDbMap::OpenDatabase(const std::string& path) {
  if (m_block.Open(path)) return true;
  // A file that cannot be read is the user's to know; a database without
  // recorded data simply has no raw observations.
  if (!path.empty() && m_block.FileFailed()) m_block.TellLastError();
  return false;
}

const sObsWrap* CRawObsDbMap::FindEntry(std::int32_t systemId, std::int32_t observationId,
                                        std::int32_t nodeId) const {
  if (!m_sources) return nullptr;
  if (systemId < 0) {
    const std::int32_t kind = systemId == -3 ? 110 : systemId == -2 ? 34 : systemId == -1 ? 58 : 0;
    for (const auto& w : *m_sources)
      if (w.kind == kind) return &w;
    return nullptr;
  }
  for (const auto& w : *m_sources) {
    if (!w.system || w.system->nSystemId != systemId) continue;
    if (observationId > 0) {
      if (w.observation && w.observation->nObsId == observationId) return &w;
    } else if (nodeId > 0) {
      if (w.observation && w.observation->nToNodeId == nodeId) return &w;
    } else {
      return &w;
    }
  }
  return nullptr;
}

CRawObsDb* CRawObsDbMap::GetSource(std::int32_t e, std::int32_t i, std::int32_t s, std::int32_t o,
                                   std::int32_t n) {
  const sObsWrap* entry = FindEntry(s, o, n);
  if (!entry) return nullptr;
  auto& slot = m_map[MakeKey(e, i, s, o, n)];
  if (!slot) {
    slot = std::make_unique<CRawObsDb>();
    slot->entry = *entry;
    const auto [window, added] = m_windows.try_emplace(entry);
    if (added) m_block.AddWindow(&window->second);
    slot->window = &window->second;
    if (s > 0) FillDefinitions(*slot, s, o, n);
  }
  return slot.get();
}

void CRawObsDbMap::FillDefinitions(CRawObsDb& source, std::int32_t systemId, std::int32_t observationId,
                                   std::int32_t nodeId) const {
  for (const auto& w : *m_sources) {
    if (!w.system || w.system->nSystemId != systemId || !w.observation || w.observation->nObsType == 63) continue;
    if (observationId > 0 && w.observation->nObsId != observationId) continue;
    if (observationId <= 0 && nodeId > 0 && w.observation->nToNodeId != nodeId) continue;
    source.systemObservations.push_back(w.observation);
  }
  if (m_nodes && source.entry.observation) {
    source.fromNode = m_nodes->FindNode(source.entry.observation->nFromNodeId);
    source.toNode = m_nodes->FindNode(source.entry.observation->nToNodeId);
  }
  const std::int32_t type = source.entry.system ? source.entry.system->nSystemType : 0;
  if (type == 26) FillBeamNodes(source, systemId);
  const std::int32_t recordId = type == 1 ? 219 : type == 20 ? 220 : type == 26 ? 221 : type == 45 ? 262 : 0;
  if (!recordId || !m_header || !m_systems) return;
  for (const auto& e : m_header->Entries()) {
    if (e->nRecId != recordId || e->nSize <= 0 || m_systems->SystemIdOfHeaderRecord(e.get()) != systemId) continue;
    source.headerRecordId = recordId;
    source.headerRecord.assign(e->pData(), e->pData() + e->nSize);
    break;
  }
}

void CRawObsDbMap::FillBeamNodes(CRawObsDb& source, std::int32_t systemId) const {
  if (!m_header || !m_nodes) return;
  constexpr std::size_t kTextAt = 8, kRecordSize = 32;
  for (const auto& e : m_header->Entries()) {
    if (e->nRecId != 171 || e->nSize < static_cast<std::int32_t>(kRecordSize)) continue;
    std::int32_t system = 0, number = 0;
    std::memcpy(&system, e->pData(), 4);
    std::memcpy(&number, e->pData() + 4, 4);
    if (system != systemId) continue;
    const char* text = reinterpret_cast<const char*>(e->pData()) + kTextAt;
    const std::string beam(text, strnlen(text, kRecordSize - kTextAt));
    char* end = nullptr;
    const long value = std::strtol(beam.c_str(), &end, 10);
    const sNodeDef* node = m_nodes->FindNodeByNumber(number);
    if (end != beam.c_str() && node) source.beamNodes[static_cast<std::int32_t>(value)] = node;
  }
}

const CRawObsDb* CRawObsDbMap::FetchCurrent(const RawSourceKey& key) const {
  const auto it = m_map.find(key);
  if (it == m_map.end() || it->second->kept.empty()) return nullptr;
  return it->second.get();
}

const std::uint8_t* CRawObsDbMap::GetAuxiliaryData(const CRawObsDb& source, std::size_t& size) {
  size = 0;
  if (source.auxiliary.size() <= 32) return nullptr;
  size = source.auxiliary.size() - 32;
  return source.auxiliary.data() + 32;
}

namespace {

// A record with its tail (the beams or cells of a ping): the fixed part
// tells the whole size, which must lie inside the block too.
bool ReadWholeRecord(RawDataBlock& block, ReadAheadWindow& window, std::int32_t recordType, std::int64_t offset,
                     std::size_t fixedSize, std::vector<std::uint8_t>& out) {
  if (!block.ReadRecord(window, offset, fixedSize, out)) return false;
  const std::int64_t total = RawRecordTotalSize(recordType, out.data());
  if (total <= static_cast<std::int64_t>(fixedSize)) return true;
  return block.ReadRecord(window, offset, static_cast<std::size_t>(total), out);
}

// The recorder ends a chain with -1 on a whole record: a zero link on a
// record whose time is zeros too is a zeroed part of the file.
bool IsZeroedRecord(std::int32_t link, const CKVETime& time) { return link == 0 && !(time.TotalSeconds() > 0.0); }

}  // namespace

const CRawObsDb* CRawObsDbMap::ReadNearest(const RawSourceKey& key, const CKVETime& time,
                                           double forwardLimit, double backwardLimit) {
  if (m_map.empty() || !m_block.IsOpen()) return nullptr;
  const auto it = m_map.find(key);
  if (it == m_map.end()) return nullptr;
  CRawObsDb& source = *it->second;
  if (m_repeatLastSearch) return source.delivered ? &source : nullptr;
  source.delivered = false;
  const std::size_t size = static_cast<std::size_t>(source.entry.recordSize);
  std::int64_t offset = source.entry.firstOffset;
  if (offset < 0 || size < 4 || TimePosition(source.entry.recordType) < 0) return nullptr;
  // The record passed or delivered is kept: the one read, taken over. The
  // search goes on past it, so it is not looked for at its offset again
  // (and would be read again there).
  const auto keep = [&](const CKVETime& t) {
    source.kept.swap(source.read);
    source.keptOffset = source.readOffset;
    source.readOffset = -1;
    source.interval = source.keptTime.IsValid() ? CKVETime::Difference(t, source.keptTime) : 0.0;
    source.keptTime = t;
  };
  for (;;) {
    if (offset != source.readOffset || source.readOpening != m_block.Opening()) {
      if (!ReadWholeRecord(m_block, *source.window, source.entry.recordType, offset, size, m_scratch)) break;
      source.read.swap(m_scratch);
      source.readOffset = offset;
      source.readOpening = m_block.Opening();
      source.readTime = RawObservationTime(source.entry.recordType, source.read);
      source.readLink = LinkOfRecord(source.read);
    }
    const CKVETime t = source.readTime;
    const std::int32_t link = source.readLink;
    const std::size_t recordSize = source.read.size();
    if (!t.IsValid()) {
      // A record that does not count (a PPS record of another status) is
      // passed over; ending the search there stopped the stream for good.
      if (!m_block.FollowLink(offset, link, recordSize)) {
        if (IsZeroedRecord(link, t)) NoteChainEnd(source, source.keptOffset, source.keptTime, offset);
        return nullptr;
      }
      if (offset == source.entry.firstOffset) source.entry.firstOffset = link;
      offset = link;
      continue;
    }
    double dF = CKVETime::Difference(t, time);
    if (link == -1) dF = std::fabs(dF);
    // Before the stream's first record there is no record behind the
    // trigger: the first record is then delivered when it lies within the
    // forward limit (taking it as the record behind made it unreachable).
    const double dB = source.kept.empty() ? HUGE_VAL : CKVETime::Difference(time, source.keptTime);
    // A trigger exactly at the record passed last (dB = 0) takes that
    // record; with dB > 0 alone such a trigger walked the stream to its end.
    if (dF >= 0 && dB >= 0) {
      if (dB >= dF && dF <= forwardLimit) {
        m_block.CheckLink(offset, link, recordSize);
        if (link == 0 || link == -1) NoteChainEnd(source, offset, t, -1);
        source.entry.firstOffset = link;
        keep(t);
        source.delivered = true;
        return &source;
      }
      if (dB < dF && dB <= backwardLimit) {
        source.entry.firstOffset = static_cast<std::int32_t>(offset);
        source.delivered = true;
        return &source;
      }
      return nullptr;
    }
    if (dF > 0 && dB < 0) return nullptr;
    // The chain's end, or a link that does not move forward inside the block.
    if (!m_block.FollowLink(offset, link, recordSize)) {
      if (IsZeroedRecord(link, t))
        NoteChainEnd(source, source.keptOffset, source.keptTime, offset);
      else if (link == 0 || link == -1)
        NoteChainEnd(source, offset, t, -1);
      return nullptr;
    }
    keep(t);
    offset = link;
  }
  return nullptr;
}

void CRawObsDbMap::NoteChainEnd(const CRawObsDb& source, std::int64_t offset, const CKVETime& last,
                                std::int64_t zeroedAt) {
  if (!m_recordingEnd || offset < 0) return;
  ChainCutLog::ChainEnd end;
  if (const sSysDef* system = source.entry.system)
    end.sensor = std::string(system->szName, strnlen(system->szName, sizeof system->szName));
  else if (const sObsDef* observation = source.entry.observation)
    end.sensor = std::string(observation->szName, strnlen(observation->szName, sizeof observation->szName));
  if (end.sensor.empty()) end.sensor = "sensor";
  end.offset = offset;
  end.last = last;
  end.zeroedAt = zeroedAt;
  m_block.Cuts().EndsEarly(m_block.GetPath(), 7, end, *m_recordingEnd);
}
