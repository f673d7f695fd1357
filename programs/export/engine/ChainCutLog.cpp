#include "programs/export/engine/ChainCutLog.h"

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

void ChainCutLog::Tell(std::int32_t block, std::int64_t offset, const std::string& message) {
  if (!m_told.emplace(block, offset).second) return;
  if (m_sink) m_sink(message);
}
