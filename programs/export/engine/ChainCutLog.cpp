/*
 * Turns broken or early-ending record chains into messages, at most one for each block and offset.
 * Cut and InvalidTime pass their text to Tell; EndsEarly filters first, then picks the cut sink or
 * the warning sink. They share m_told, whose keys hold no path, so Clear must run between files or
 * equal offsets in the next one stay silent.
 */
#include "programs/export/engine/ChainCutLog.h"

#include "core/TimeTexts.h"

void ChainCutLog::Cut(const std::string& path, std::int32_t block, std::int64_t offset, std::int64_t link) {
  Tell(block, offset,
       path + ": block " + std::to_string(block) + ": the record at offset " + std::to_string(offset) +
           " links to offset " + std::to_string(link) +
           ", outside its block or backwards; the records of its chain after it are left out");
}

void ChainCutLog::InvalidTime(const std::string& path, std::int32_t block, std::int64_t offset) {
  Tell(block, offset,
       path + ": block " + std::to_string(block) + ": the record at offset " + std::to_string(offset) +
           " has no valid time; the records of its chain from it on are left out");
}

void ChainCutLog::EndsEarly(const std::string& path, std::int32_t block, const ChainEnd& end,
                            const CKVETime& recordingEnd) {
  // The negated test also turns away a NaN, which `<= 0.0` would let through.
  if (!(end.last.TotalSeconds() > 0.0) || !(recordingEnd.TotalSeconds() > 0.0)) return;
  const double early = CKVETime::Difference(recordingEnd, end.last);
  // Exactly 60 s early is still a normal end; 60.5 s is told.
  if (early <= kEarlyEnd) return;
  // A stream at its end is searched again at every trigger after it.
  if (m_told.count({block, end.zeroedAt >= 0 ? end.zeroedAt : end.offset})) return;
  const std::string ends = "the " + end.sensor + " records end at " + FormatTimeOfDay(end.last, 2, ':') + ", " +
                           FormatDuration(early, true) + " before the recording ends at " +
                           FormatTimeOfDay(recordingEnd, 2, ':');
  const std::string where = path + ": block " + std::to_string(block) + ": ";
  // Offset 0 counts as a zeroed record; only a negative value means none.
  if (end.zeroedAt >= 0) {
    Tell(block, end.zeroedAt,
         where + "the " + end.sensor + " record at offset " + std::to_string(end.zeroedAt) +
             " is zero bytes (a damaged part of the file); " + ends + " (its last whole record at offset " +
             std::to_string(end.offset) + ")");
    return;
  }
  // Keyed by the last good record, so a cut already told there silences this warning.
  if (!m_told.emplace(block, end.offset).second) return;
  if (m_warningSink)
    m_warningSink(where + ends + " (the chain's last record at offset " + std::to_string(end.offset) +
                  "): the sensor stopped, or a damaged link ended its chain");
}

void ChainCutLog::Tell(std::int32_t block, std::int64_t offset, const std::string& message) {
  // The key is stored even when no sink is set, so a sink set later misses this cut.
  if (!m_told.emplace(block, offset).second) return;
  if (m_sink) m_sink(message);
}
