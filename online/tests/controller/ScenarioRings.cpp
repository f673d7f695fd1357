/*
 * Puts a scenario's data into shared memory buffers and changes it there on request.
 * WriteScenarioRings fills the session history, the session and the fired events, and
 * WriteScenarioBuffers makes the scenario's own buffers and enters them by name.
 * ApplyScenarioWrite finds a buffer through that name, so it must come after WriteScenarioBuffers.
 * The buffers made here belong to one static list, and the name map and the table of damaged
 * entries hold plain pointers that rely on it. Writing is done under the buffer's lock, and an
 * exception during it becomes a false result.
 */
#include "online/tests/controller/ScenarioRings.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/CSurveyLine.h"
#include "online/CFiredEvent.h"
#include "online/SessionBuffers.h"
#include "online/SessionHistory.h"
#include "online/tests/controller/SegmentCuts.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveysession/CSession.h"

namespace {
// Keeps the buffers alive after the function that made them returns. The list holds pointers, so a
// buffer's address stays the same when the list grows, as NamedBuffers needs.
std::vector<std::unique_ptr<CIpcBlockBuffer>>& OwnedBuffers() {
  static std::vector<std::unique_ptr<CIpcBlockBuffer>> buffers;
  return buffers;
}
}  // namespace

namespace {
// Figures 0 to 4 go to the first row, 5 to 9 to the second and 10 to 14 to the third. An empty
// list leaves the statistics as they were constructed.
void SetStatistics(const std::vector<double>& figures, SessionHistory::CStats& stats) {
  if (figures.size() != 18) return;
  for (std::size_t row = 0; row < stats.Rows.size(); ++row)
    std::copy_n(figures.begin() + static_cast<std::ptrdiff_t>(5 * row), 5, stats.Rows[row].begin());
  stats.MeasuredSpeed = figures[15];
  stats.SetSpeed = figures[16];
  stats.Selector = static_cast<std::int32_t>(figures[17]);
}

// Statistics without lines are enough to write the buffer; with neither, it is not opened and the
// result is still true.
bool WriteHistory(const ControllerScenario& s) {
  if (s.history.empty() && s.historyStatistics.empty()) return true;
  SessionHistory::CHistory history;
  SetStatistics(s.historyStatistics, history.Stats);
  for (const auto& l : s.history) {
    // The second name takes the place where WriteSession passes a line's file, and the attribute
    // that of its number.
    const CSurveyLine line(l.second, l.name, 0, l.attribute, 0);
    // The line enters the history only through its runs, so one with an empty "runs" leaves no
    // trace.
    for (std::int32_t kind : l.runs) {
      SessionHistory::CMetaData run;
      run.Kind = kind;
      history.AddLineEvent(&line, run);
    }
  }
  return OpenSessionHistoryBuffer(true) && WriteSessionHistoryBuffer(history);
}

bool WriteSession(const ControllerScenario& s) {
  if (s.session.empty()) return true;
  CSession session;
  for (const auto& l : s.session) {
    CSurveyLine line(l.file, l.name, CSurveyLine::KindSingle, l.number, 0);
    for (const auto& [easting, northing] : l.points) line.AppendPoint(easting, northing, 0.0, 0.0, 0.0, 0.0);
    session.AppendLine(line, true);
  }
  return OpenSessionBuffer(true) && WriteSessionBuffer(session);
}
}  // namespace

bool WriteScenarioRings(const ControllerScenario& s) {
  if (!WriteHistory(s) || !WriteSession(s)) return false;
  if (s.firedEventsBuffer.empty()) return true;
  auto buffer = std::make_unique<CIpcBlockBuffer>(s.firedEventsBuffer, 1);
  if (!buffer->Lock()) return false;
  bool ok = true;
  try {
    // The size is in bytes: a capacity of 8 makes 2048.
    buffer->Buffer().AddRingBlock(1, s.firedEventsCapacity * 256, 256);
    for (const auto& f : s.firedEvents) {
      Kve::Event::CFiredEvent event;
      event.m_GenEventEntry.EventId = f.eventId;
      event.m_GenEventEntry.EventNumber = f.eventNumber;
      event.Easting = f.easting;
      event.Northing = f.northing;
      event.Latitude = f.latitude;
      event.Longitude = f.longitude;
      // ProbeChild looks for the comment under this same number, 100. An empty comment adds no
      // property.
      if (!f.comment.empty()) event.m_GenEventEntry.SetTextProperty(100, f.comment, true);
      // The write stands before ok so that later events are still written after one fails, while
      // the result stays false.
      ok = Kve::Event::WriteRingObject(event, *buffer, 1) && ok;
    }
  } catch (const std::exception&) {
    ok = false;
  }
  buffer->Unlock();
  OwnedBuffers().push_back(std::move(buffer));
  return ok;
}

namespace {
std::map<std::string, CIpcBlockBuffer*>& NamedBuffers() {
  static std::map<std::string, CIpcBlockBuffer*> buffers;
  return buffers;
}
}  // namespace

bool WriteScenarioBuffers(const ControllerScenario& s) {
  for (const auto& b : s.buffers) {
    auto buffer = std::make_unique<CIpcBlockBuffer>(b.name, 1);
    if (!buffer->Lock()) return false;
    bool ok = true;
    try {
      Kve::MultiIPCBuffer& raw = buffer->Buffer();
      for (const auto& k : b.blocks) {
        // A block without records still gets room for one. With record size 56 and capacity 4 the
        // block takes 224 bytes.
        const std::uint32_t capacity = std::max<std::uint32_t>(k.capacity, 1);
        const std::uint32_t index = raw.AddBlock(k.id, k.recordSize * capacity, k.recordSize);
        raw.SetRecordCount(index, static_cast<std::uint32_t>(k.records.size()));
        for (std::size_t r = 0; r < k.records.size(); ++r) {
          std::vector<std::uint8_t> record(k.recordSize, 0);
          std::copy_n(k.records[r].begin(), std::min<std::size_t>(k.records[r].size(), record.size()), record.begin());
          // AddBlock's index counts from 0, but WriteItem counts blocks and records from 1.
          buffer->WriteItem(static_cast<int>(index + 1), static_cast<int>(r + 1), record.data());
        }
      }
    } catch (const std::exception&) {
      ok = false;
    }
    buffer->Unlock();
    // Entered before the move below empties the pointer. If a name comes twice, the later buffer
    // is the one found, and the earlier stays owned.
    NamedBuffers()[b.name] = buffer.get();
    OwnedBuffers().push_back(std::move(buffer));
    if (!ok) return false;
  }
  return true;
}

namespace {
// The table entries damaged, with the data offset each had.
std::map<std::pair<CIpcBlockBuffer*, int>, std::pair<Kve::IpcBlockDescriptor*, std::uint32_t>>& DamagedEntries() {
  static std::map<std::pair<CIpcBlockBuffer*, int>, std::pair<Kve::IpcBlockDescriptor*, std::uint32_t>> entries;
  return entries;
}

// Called with the buffer locked. "cut" and "restore" are handled before, so what is not "repair"
// here is "damage".
bool ChangeTable(const ScenarioWrite& write, CIpcBlockBuffer* buffer) {
  const auto key = std::make_pair(buffer, write.block);
  auto& entries = DamagedEntries();
  if (write.table == "repair") {
    const auto found = entries.find(key);
    // Repairing a block that was not damaged, or was already repaired, makes the write fail.
    if (found == entries.end()) return false;
    found->second.first->dataOffset = found->second.second;
    entries.erase(found);
    return true;
  }
  // Once damaged the entry is out of the buffer layer's reach: its address
  // is kept for the repair.
  Kve::IpcBlockDescriptor* entry = buffer->Buffer().GetDescriptor(static_cast<std::uint32_t>(write.block - 1));
  entries.emplace(key, std::make_pair(entry, entry->dataOffset));
  entry->dataOffset = 0x7fff0000u;
  return true;
}
}  // namespace

// The settings buffer is not in the map; the caller's pointer is handed back for its name. An
// unknown name gives null.
CIpcBlockBuffer* ScenarioBuffer(const std::string& name, CIpcBlockBuffer* settings) {
  if (name == "_SETTINGS") return settings;
  const auto found = NamedBuffers().find(name);
  return found == NamedBuffers().end() ? nullptr : found->second;
}

bool ApplyScenarioWrite(const ScenarioWrite& write, CIpcBlockBuffer* settings) {
  CIpcBlockBuffer* buffer = ScenarioBuffer(write.buffer, settings);
  if (!buffer || !buffer->Lock()) return false;
  bool ok = true;
  try {
    // Handled before any block is looked at, since these act on the whole segment. The early
    // return needs its own Unlock.
    if (write.table == "cut" || write.table == "restore") {
      ok = write.table == "cut" ? CutSegment(*buffer) : RestoreSegment(*buffer);
      buffer->Unlock();
      return ok;
    }
    if (!write.table.empty()) {
      ok = ChangeTable(write, buffer);
      buffer->Unlock();
      return ok;
    }
    Kve::MultiIPCBuffer& raw = buffer->Buffer();
    // LoadScenario refuses blocks below 1, so the subtraction does not wrap; block 1 is index 0.
    const auto index = static_cast<std::uint32_t>(write.block - 1);
    if (write.block > raw.GetBlockCount()) throw std::out_of_range("no such block");
    const std::uint32_t size = raw.GetRecordSize(index);
    // Only raises the count: item 4 in a block of two records makes it 4, item 1 leaves it at 2.
    if (static_cast<std::uint32_t>(write.item) > raw.GetRecordCount(index))
      raw.SetRecordCount(index, static_cast<std::uint32_t>(write.item));
    // The whole record is replaced: bytes the scenario does not give become 0 and do not keep
    // their old value.
    std::vector<std::uint8_t> record(size, 0);
    std::copy_n(write.bytes.begin(), std::min<std::size_t>(write.bytes.size(), record.size()), record.begin());
    buffer->WriteItem(write.block, write.item, record.data());
    // Comes after the write, so a stated count wins over the raised one and may also lower it. 0
    // leaves the count alone.
    if (write.count > 0) raw.SetRecordCount(index, static_cast<std::uint32_t>(write.count));
    buffer->SetBlockTimeNow(write.block);
  } catch (const std::exception&) {
    ok = false;
  }
  buffer->Unlock();
  return ok;
}
