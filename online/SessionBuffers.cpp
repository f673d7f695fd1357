/*
 * Passes session data between processes as archive bytes in two named block buffers, with the
 * block's time as the change signal. A writer archives its object, copies the bytes in under the
 * buffer's lock and stamps the block. A reader compares that stamp with the one it kept and copies
 * only on a difference. Both sides open the buffer on first use, the writer as owner, and one
 * static holder per buffer carries the kept stamp for the whole process.
 */
#include "online/SessionBuffers.h"

#include <cstring>
#include <mutex>
#include <set>

#include "core/CKVETime.h"
#include "core/Klog.h"
#include "core/TimeTexts.h"
#include "surveydb/CIpcBlockBuffer.h"

CChangeStampedBuffer::CChangeStampedBuffer(std::string name) : m_name(std::move(name)) {}
CChangeStampedBuffer::~CChangeStampedBuffer() = default;

bool CChangeStampedBuffer::Open(bool owner) {
  m_buffer.reset();
  // Forgetting the kept time makes the next read after a reopen count the block as changed, unless
  // its own time is still all zero.
  m_blockTime = SYSTEMTIME{};
  try {
    m_buffer = std::make_unique<CIpcBlockBuffer>(m_name, owner ? 1 : 0);
    if (owner) {
      if (!m_buffer->Lock()) return false;
      if (m_buffer->Buffer().GetBlockCount() == 0) m_buffer->Buffer().AddBlock(0, kBlockSize, kBlockSize);
      m_buffer->Unlock();
    }
  } catch (const std::exception&) {
    m_buffer.reset();
    return false;
  }
  return true;
}

bool CChangeStampedBuffer::ReadIfChanged(std::vector<std::uint8_t>& bytes, bool& changed) {
  changed = false;
  if (!m_buffer && !Open(false)) return false;
  if (!m_buffer->Lock()) return false;
  try {
    SYSTEMTIME time{};
    m_buffer->GetBlockTime(1, time);
    // Tests for any difference, not for a later time, so a stamp from a clock that was set back
    // still counts as a change.
    if (std::memcmp(&time, &m_blockTime, sizeof time) != 0) {
      bytes.resize(static_cast<std::size_t>(m_buffer->GetBlockDataSize(1)));
      m_buffer->ReadBlock(1, bytes.data());
      // Kept only after ReadBlock succeeded: if the copy throws, the old time stays and the next
      // call tries again.
      m_blockTime = time;
      changed = true;
    }
  } catch (const std::exception&) {
    m_buffer->Unlock();
    return false;
  }
  m_buffer->Unlock();
  return true;
}

bool CChangeStampedBuffer::WriteBytes(const std::vector<std::uint8_t>& bytes, const SYSTEMTIME* stamp) {
  if (!m_buffer && !Open(true)) return false;
  // A holder already opened as reader is refused here and not reopened as owner.
  if (!m_buffer->IsOwner() || !m_buffer->Lock()) return false;
  bool written = true;
  try {
    auto& raw = m_buffer->Buffer();
    if (raw.GetBlockCount() == 0) raw.AddBlock(0, kBlockSize, kBlockSize);
    // The raw buffer counts blocks from 0 and the wrapper from 1, so both calls mean the same
    // block. It grows but never shrinks here: 60000 bytes enlarge a 51200 block, 100 bytes leave
    // it alone.
    if (raw.GetBlockSize(0) < bytes.size()) raw.ResizeBlock(0, static_cast<std::uint32_t>(bytes.size()), false);
    m_buffer->WriteBlock(1, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (stamp)
      m_buffer->SetBlockTime(1, *stamp);
    else
      m_buffer->SetBlockTimeNow(1);
    raw.SetRecordCount(0, 1);
  } catch (const std::exception&) {
    written = false;
  }
  m_buffer->Unlock();
  return written;
}

CChangeStampedBuffer& SessionHistoryBuffer() {
  static CChangeStampedBuffer buffer("CTRL_SESSIONHISTORY_BUFFER");
  return buffer;
}

CChangeStampedBuffer& SessionBuffer() {
  static CChangeStampedBuffer buffer("CTRL_SESSION_BUFFER");
  return buffer;
}

void ReportDamagedBuffer(const std::string& name, const std::string& what) {
  static std::mutex lock;
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> guard(lock);
  if (!reported.insert(name).second) return;
  Klog::Write(Klog::Error, "damaged archive in buffer %s: %s", name.c_str(), what.c_str());
}

namespace {
// Assigns the bytes only after Serialize returned, so a failure leaves them as they were and the
// callers' && skips the write.
bool Archived(CObject& object, std::vector<std::uint8_t>& bytes) {
  try {
    CArchive archive;
    object.Serialize(archive);
    bytes = archive.GetBytes();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

bool OpenSessionHistoryBuffer(bool owner) { return SessionHistoryBuffer().Open(owner); }
bool OpenSessionBuffer(bool owner) { return SessionBuffer().Open(owner); }

bool WriteSessionHistoryBuffer(CObject& history) {
  std::vector<std::uint8_t> bytes;
  return Archived(history, bytes) && SessionHistoryBuffer().WriteBytes(bytes);
}

bool WriteSessionHistoryBufferBytes(const std::vector<std::uint8_t>& bytes) {
  return SessionHistoryBuffer().WriteBytes(bytes);
}

bool WriteSessionBufferArchive(const std::vector<std::uint8_t>& bytes) {
  const SYSTEMTIME now = SystemTimeFromKveTime(CKVETime::FromSystemClockUtc());
  return SessionBuffer().WriteBytes(bytes, &now);
}

bool WriteSessionBufferBytes(const std::vector<std::uint8_t>& bytes) { return SessionBuffer().WriteBytes(bytes); }
