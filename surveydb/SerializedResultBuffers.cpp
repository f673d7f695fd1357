/*
 * Passes serialised results and settings between processes through named shared buffers, one
 * writer and its readers using the first block. A writer calls Create, then serialises an object
 * into a byte vector and copies it into the block under the buffer's lock. A reader calls Open,
 * copies the bytes out under the same lock and deserialises them after releasing it. A change
 * counter, compared with the last one a read stored, tells readers whether there is something new.
 * The handling buffers hand over the whole block, while the other two publish an exact length as
 * record size times record count.
 */
#include "surveydb/SerializedResultBuffers.h"

#include <cstring>

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "session/AnchorHandlingResults.h"
#include "session/CTideSettingsContainer.h"
#include "session/MonitorCollections.h"
#include "session/PipeHandlingResults.h"
#include "session/SerializeToBytes.h"
#include "surveydb/CIpcBlockBuffer.h"

namespace {

// Only the size a new block starts with; PutBytes grows it for a larger payload.
constexpr std::uint32_t kBlockSize = 1024;

// Holds the buffer's lock for one copy; released on every way out.
class LockHold {
 public:
  // Taking the lock can fail, so each user tests the object before touching the buffer.
  explicit LockHold(CIpcBlockBuffer& b) : m_b(b), m_held(b.Lock()) {}
  ~LockHold() {
    // A lock that was not obtained must not be released.
    if (m_held) m_b.Unlock();
  }
  explicit operator bool() const { return m_held; }

 private:
  CIpcBlockBuffer& m_b;
  bool m_held;
};

// Copies block `index` (0-based) into the front of `bytes`, growing it to
// the block size; `length` = the published length, which comes from the
// writer's descriptor and must lie inside the block.
bool CopyBlock(const Kve::MultiIPCBuffer& b, std::uint32_t index, std::uint64_t length,
               std::vector<char>& bytes) {
  const std::uint32_t size = b.GetBlockSize(index);
  // A length of 2000 in a block of 1024 is refused before anything is copied.
  if (length > size) return false;
  // The vector grows but never shrinks. With a block of 1024 and a length of 300, it holds at
  // least 1024 bytes, of which only the first 300 are new.
  if (bytes.size() < size) bytes.resize(size, 0);
  if (length) b.ReadMapped(bytes.data(), b.GetBlockData(index), static_cast<std::size_t>(length));
  return true;
}

std::uint64_t PublishedLength(const Kve::MultiIPCBuffer& b, std::uint32_t index) {
  // Widened before multiplying, so a damaged descriptor cannot wrap to a small length: 70,000
  // records of 70,000 bytes give 4,900,000,000 and fail CopyBlock's test.
  return std::uint64_t(b.GetRecordCount(index)) * b.GetRecordSize(index);
}

// Writes `bytes` to the start of block `index`, growing it when smaller.
void PutBytes(Kve::MultiIPCBuffer& b, std::uint32_t index, const std::vector<char>& bytes,
              const CKVETime& time) {
  const auto n = static_cast<std::uint32_t>(bytes.size());
  // A block is never made smaller, so after a shorter payload the older bytes remain behind it.
  // The data address is fetched after this step, because growing may move the block.
  if (b.GetBlockSize(index) < n) b.ResizeBlock(index, n, true);
  // An empty vector may have a null data pointer, so the copy is skipped for it.
  if (n) std::memcpy(b.GetBlockData(index), bytes.data(), n);
  b.SetBlockTime(index, time);
}

// With `store` false this only peeks. If the last counter is 5 and the buffer's is 8, HasChanged
// answers true however often it is asked, until a read stores 8.
bool Changed(CIpcBlockBuffer& buffer, std::int32_t& last, bool store) {
  const std::int32_t counter = buffer.Buffer().GetChangeCounter();
  const bool changed = counter != last;
  if (store) last = counter;
  return changed;
}

// Maps an archive exception to false; any other exception passes through.
template <typename Fn>
bool Archived(Fn fn) {
  try {
    fn();
    return true;
  } catch (const Kve::IArchiveException&) {
    return false;
  }
}

}  // namespace

// --- CSerializedIpcBuffer -----------------------------------------------------

CSerializedIpcBuffer::CSerializedIpcBuffer(std::string name, std::int32_t blockId)
    : m_name(std::move(name)), m_blockId(blockId) {}

// Defaulted here, where CIpcBlockBuffer is a complete type, as destroying the owned buffer
// requires.
CSerializedIpcBuffer::CSerializedIpcBuffer(CSerializedIpcBuffer&&) noexcept = default;
CSerializedIpcBuffer::~CSerializedIpcBuffer() = default;

void CSerializedIpcBuffer::Close() {
  m_buffer.reset();
  m_state = kClosed;
  // A buffer opened later has its own counter, so the old value must not be compared with it.
  m_lastChange = 0;
}

bool CSerializedIpcBuffer::Create() {
  Close();
  m_buffer = std::make_unique<CIpcBlockBuffer>(m_name, 1);
  LockHold hold(*m_buffer);
  // The state is still kClosed from Close, so Write and Publish refuse to work after a failed
  // Create.
  if (!hold) return false;
  // A writer that restarts while readers still hold the buffer keeps its block.
  if (m_buffer->Buffer().GetBlockCount() == 0)
    m_buffer->Buffer().AddBlock(m_blockId, kBlockSize, kBlockSize);
  m_state = kWriting;
  return true;
}

bool CSerializedIpcBuffer::Open() {
  Close();
  if (!CIpcBlockBuffer::IsPresent(m_name)) return false;  // no writer yet: nothing to read, nothing made
  m_buffer = std::make_unique<CIpcBlockBuffer>(m_name, 0);
  LockHold hold(*m_buffer);  // a reader's lock fails while there are no blocks
  if (!hold) return false;
  // Set last, so that reads are accepted only once the buffer has been locked successfully.
  m_state = kReading;
  return true;
}

// Expects the payload in m_bytes. The lock covers the bytes together with their size and count, so
// a reader never pairs a new length with old bytes.
bool CSerializedIpcBuffer::Publish(const CKVETime& time) {
  if (m_state != kWriting) return false;
  LockHold hold(*m_buffer);
  if (!hold) return false;
  auto& b = m_buffer->Buffer();
  if (b.GetBlockId(0) == m_blockId) {
    PutBytes(b, 0, m_bytes, time);
    // One record as long as the payload: 300 bytes in a block of 1024 are published as 300 × 1,
    // which is what PublishedLength gives the reader.
    b.SetRecordSize(0, static_cast<std::uint32_t>(m_bytes.size()));
    b.SetRecordCount(0, 1);
  }
  return true;
}

bool CSerializedIpcBuffer::WriteBytes(const std::vector<char>& bytes, const CKVETime& time) {
  // Tested before m_bytes is replaced, so a refused call leaves the earlier bytes in place.
  if (m_state != kWriting) return false;
  m_bytes = bytes;
  return Publish(time);
}

bool CSerializedIpcBuffer::Write(const Kve::Adcp::AdcpResultsMap& results, const CKVETime& time) {
  if (m_state != kWriting) return false;
  m_bytes.clear();
  Kve::ByteVectorArchive a(m_bytes);
  // A failed serialisation may leave part of an object in m_bytes, but the shared block still
  // holds the previous payload.
  if (!Archived([&] { Kve::Adcp::CAdcpResultsSerializer::serialize_to(a, results); })) return false;
  return Publish(time);
}

bool CSerializedIpcBuffer::Write(const Kve::Monitor::CMonitorResultsCollection& results,
                                 const CKVETime& time) {
  if (m_state != kWriting) return false;
  m_bytes.clear();
  Kve::ByteVectorArchive a(m_bytes);
  if (!Archived([&] { results.serialize_to(a, 0); })) return false;
  return Publish(time);
}

bool CSerializedIpcBuffer::Write(const Kve::Monitor::CMonitorSettingsCollection& settings,
                                 const CKVETime& time) {
  if (m_state != kWriting) return false;
  m_bytes.clear();
  Kve::ByteVectorArchive a(m_bytes);
  if (!Archived([&] { settings.serialize_to(a, 0); })) return false;
  return Publish(time);
}

bool CSerializedIpcBuffer::Write(const Kve::Tides::CTideSettingsContainer& settings,
                                 const CKVETime& time) {
  if (m_state != kWriting) return false;
  m_bytes.clear();
  // The tide serialiser returns its own success flag, so Archived is not needed.
  if (!Kve::serialize_to_bytes(settings, m_bytes)) return false;
  return Publish(time);
}

namespace {

// Steps 1-5 of a read: the published bytes copied out under the lock.
bool CopyPublished(CIpcBlockBuffer* buffer, int state, std::int32_t blockId,
                   std::int32_t& lastChange, std::vector<char>& bytes, bool& changed) {
  // Cleared first, so the caller gets a defined value on each early return.
  changed = false;
  if (state != CSerializedIpcBuffer::kReading || !buffer) return false;
  LockHold hold(*buffer);
  if (!hold) return false;
  const auto& b = static_cast<const Kve::MultiIPCBuffer&>(buffer->Buffer());
  // A count below 1 means nothing is published. Leaving before the counter is stored keeps that
  // change visible to a later read.
  if (b.GetBlockId(0) != blockId || b.GetRecordCount(0) < 1) return false;
  // The counter is taken under the same lock as the bytes, so a write that follows the unlock
  // shows up as a new change.
  changed = Changed(*buffer, lastChange, true);
  return CopyBlock(b, 0, PublishedLength(b, 0), bytes);
}

}  // namespace

bool CSerializedIpcBuffer::Read(Kve::Adcp::AdcpResultsMap& results, bool& changed) {
  if (!CopyPublished(m_buffer.get(), m_state, m_blockId, m_lastChange, m_bytes, changed))
    return false;
  // The lock was released when CopyPublished returned, so a slow deserialisation does not hold up
  // the writer.
  Kve::ByteVectorArchive a(m_bytes);
  return Archived([&] { Kve::Adcp::CAdcpResultsSerializer::serialize_from(a, results); });
}

bool CSerializedIpcBuffer::Read(Kve::Monitor::CMonitorResultsCollection& results, bool& changed) {
  if (!CopyPublished(m_buffer.get(), m_state, m_blockId, m_lastChange, m_bytes, changed))
    return false;
  Kve::ByteVectorArchive a(m_bytes);
  return Archived([&] { results.serialize_from(a); });
}

bool CSerializedIpcBuffer::Read(Kve::Monitor::CMonitorSettingsCollection& settings, bool& changed) {
  if (!CopyPublished(m_buffer.get(), m_state, m_blockId, m_lastChange, m_bytes, changed))
    return false;
  Kve::ByteVectorArchive a(m_bytes);
  return Archived([&] { settings.serialize_from(a); });
}

bool CSerializedIpcBuffer::Read(Kve::Tides::CTideSettingsContainer& settings, bool& changed) {
  if (!CopyPublished(m_buffer.get(), m_state, m_blockId, m_lastChange, m_bytes, changed))
    return false;
  return Kve::deserialize_from_bytes(m_bytes, settings);
}

bool CSerializedIpcBuffer::HasChanged() {
  if (!m_buffer || m_state != kReading) return false;
  LockHold hold(*m_buffer);
  // False also stands for a lock that could not be taken. The counter is not stored, so the next
  // Read still reports the change.
  return hold && Changed(*m_buffer, m_lastChange, false);
}

bool CSerializedIpcBuffer::WriteBlockBytes(int block) {
  // Blocks are numbered from 1 here and from 0 in the buffer: block 3 is index 2, and 0 or a
  // number above the count is refused.
  if (!m_buffer || block < 1 || block > m_buffer->Buffer().GetBlockCount()) return false;
  // Writes whatever m_bytes holds and stamps it with the current UTC time; the record size and
  // count stay as they were.
  PutBytes(m_buffer->Buffer(), static_cast<std::uint32_t>(block - 1), m_bytes,
           CKVETime::FromSystemClockUtc());
  return true;
}

bool CSerializedIpcBuffer::ReadBlockBytes(int block) {
  if (!m_buffer || block < 1 || block > m_buffer->Buffer().GetBlockCount()) return false;
  const auto& b = static_cast<const Kve::MultiIPCBuffer&>(m_buffer->Buffer());
  const auto index = static_cast<std::uint32_t>(block - 1);
  // With no published records the length is 0: nothing is copied and the call succeeds.
  return CopyBlock(b, index, PublishedLength(b, index), m_bytes);
}

// --- anchor and pipe buffers ----------------------------------------------------

CHandlingResultBuffer::CHandlingResultBuffer(std::string name) : m_name(std::move(name)) {}
CHandlingResultBuffer::~CHandlingResultBuffer() = default;

void CHandlingResultBuffer::Close() {
  m_buffer.reset();
  m_state = kClosed;
}

bool CHandlingResultBuffer::Create() {
  Close();
  m_buffer = std::make_unique<CIpcBlockBuffer>(m_name, 1);
  LockHold hold(*m_buffer);
  if (!hold) return false;
  // A block that is already there is kept, so a restarted writer does not add a second one.
  if (m_buffer->Buffer().GetBlockCount() == 0)
    m_buffer->Buffer().AddBlock(kBlockId, kBlockSize, kBlockSize);
  m_state = kWriting;
  return true;
}

bool CHandlingResultBuffer::Open() {
  Close();
  if (!CIpcBlockBuffer::IsPresent(m_name)) return false;
  m_buffer = std::make_unique<CIpcBlockBuffer>(m_name, 0);
  // Presence of the name is not enough, as a buffer may exist before its writer has added a block.
  // Dropping it here leaves the object closed.
  if (!m_buffer->HasBlocks()) {
    m_buffer.reset();
    return false;
  }
  m_state = kReading;
  return true;
}

bool CHandlingResultBuffer::Publish(const CKVETime& time) {
  if (m_state != kWriting) return false;
  LockHold hold(*m_buffer);
  if (!hold || m_buffer->Buffer().GetBlockCount() < 1) return false;
  PutBytes(m_buffer->Buffer(), 0, m_bytes, time);
  // Only the count is set, as a sign that something is published. CopyOut takes the whole block
  // and does not use the record size.
  m_buffer->Buffer().SetRecordCount(0, 1);
  return true;
}

bool CHandlingResultBuffer::WriteBytes(const std::vector<char>& bytes, const CKVETime& time) {
  // As in the other buffers, only a writer may replace the pending bytes.
  if (m_state != kWriting) return false;
  m_bytes = bytes;
  return Publish(time);
}

bool CHandlingResultBuffer::WriteBlockBytes(int block) {
  if (!m_buffer || block < 1 || block > m_buffer->Buffer().GetBlockCount()) return false;
  PutBytes(m_buffer->Buffer(), static_cast<std::uint32_t>(block - 1), m_bytes,
           CKVETime::FromSystemClockUtc());
  return true;
}

bool CHandlingResultBuffer::HasChanged() {
  if (!m_buffer || m_state != kReading) return false;
  LockHold hold(*m_buffer);
  return hold && Changed(*m_buffer, m_lastChange, false);
}

bool CHandlingResultBuffer::CopyOut(bool& changed) {
  changed = false;
  if (m_state != kReading || !m_buffer) return false;
  LockHold hold(*m_buffer);
  if (!hold) return false;
  const auto& b = static_cast<const Kve::MultiIPCBuffer&>(m_buffer->Buffer());
  if (b.GetBlockCount() < 1 || b.GetRecordCount(0) < 1) return false;
  changed = Changed(*m_buffer, m_lastChange, true);
  // Sizes the vector to exactly one block, so nothing from a larger earlier read remains. The
  // length passed below equals the block size and so passes CopyBlock's test.
  m_bytes.assign(b.GetBlockSize(0), 0);
  return CopyBlock(b, 0, b.GetBlockSize(0), m_bytes);
}

template <typename T>
bool CHandlingResultBuffer::WriteObject(const T& object, const CKVETime& time) {
  if (m_state != kWriting) return false;
  // The object is serialised before Publish takes the lock, which is then held only for the copy.
  m_bytes.clear();
  Kve::ByteVectorArchive a(m_bytes);
  object.serialize_to(a, 0);
  return Publish(time);
}

// Works for a type with serialize_from(archive). The archive sees the full block, so the object's
// own data must tell it where to stop.
template <typename T>
bool CHandlingResultBuffer::ReadObject(T& object, bool& changed) {
  if (!CopyOut(changed)) return false;
  Kve::ByteVectorArchive a(m_bytes);
  return Archived([&] { object.serialize_from(a); });
}

// The public overloads fix the object type, which keeps the templates private to this file.
bool CAnchorResultBuffer::Write(const Kve::Anchor::AnchorHandlingResults& r, const CKVETime& t) {
  return WriteObject(r, t);
}
bool CAnchorResultBuffer::Read(Kve::Anchor::AnchorHandlingResults& r, bool& changed) {
  return ReadObject(r, changed);
}
bool CPipeResultBuffer::Write(const Kve::Pipe::PipeHandlingResults& r, const CKVETime& t) {
  return WriteObject(r, t);
}
bool CPipeResultBuffer::Read(Kve::Pipe::PipeHandlingResults& r, bool& changed) {
  return ReadObject(r, changed);
}

// --- tide result buffers ----------------------------------------------------------

CTideResultsBuffer::CTideResultsBuffer() = default;
CTideResultsBuffer::~CTideResultsBuffer() = default;

void CTideResultsBuffer::Close() {
  m_state = kClosed;
  m_buffer.reset();
  m_lastChange = 0;
}

// The name and block id come with each call, so one object can be closed and used for another
// buffer. An existing block keeps its own id, as blockId is used only when one is added.
bool CTideResultsBuffer::Create(const std::string& name, std::int32_t blockId) {
  Close();
  m_buffer = std::make_unique<CIpcBlockBuffer>(name, 1);
  LockHold hold(*m_buffer);
  if (!hold) return false;
  // Only block 1 is ever used: a restarted writer does not add another.
  if (m_buffer->Buffer().GetBlockCount() == 0)
    m_buffer->Buffer().AddBlock(blockId, kBlockSize, kBlockSize);
  m_state = kWriting;
  return true;
}

bool CTideResultsBuffer::Open(const std::string& name) {
  Close();
  if (!CIpcBlockBuffer::IsPresent(name)) return false;
  m_buffer = std::make_unique<CIpcBlockBuffer>(name, 0);
  LockHold hold(*m_buffer);
  // As in Create, a failed lock leaves the state kClosed, and Read refuses.
  if (!hold) return false;
  m_state = kReading;
  return true;
}

bool CTideResultsBuffer::Write(const std::vector<char>& bytes, const CKVETime& time) {
  if (!m_buffer || m_state != kWriting) return false;
  LockHold hold(*m_buffer);
  // m_block counts from 1, so it may equal the block count but not exceed it.
  if (!hold || m_block > m_buffer->Buffer().GetBlockCount()) return false;
  auto& b = m_buffer->Buffer();
  const auto index = static_cast<std::uint32_t>(m_block - 1);
  // The caller's bytes go straight into the block; no copy is kept in the object.
  PutBytes(b, index, bytes, time);
  b.SetRecordSize(index, static_cast<std::uint32_t>(bytes.size()));
  b.SetRecordCount(index, 1);
  return true;
}

bool CTideResultsBuffer::Read(std::vector<char>& bytes, bool& changed) {
  changed = false;
  if (!m_buffer || m_state != kReading) return false;
  LockHold hold(*m_buffer);
  if (!hold || m_block > m_buffer->Buffer().GetBlockCount()) return false;
  const auto& b = static_cast<const Kve::MultiIPCBuffer&>(m_buffer->Buffer());
  const auto index = static_cast<std::uint32_t>(m_block - 1);
  // Tested before the counter is stored, so an empty block does not use up a change.
  if (b.GetRecordCount(index) < 1) return false;
  changed = Changed(*m_buffer, m_lastChange, true);
  // The caller's vector is not cut to the published length: 300 bytes read from a block of 1024
  // leave it at least 1024 long.
  return CopyBlock(b, index, PublishedLength(b, index), bytes);
}

bool CTideResultsBuffer::HasChanged() {
  if (!m_buffer || m_state != kReading) return false;
  LockHold hold(*m_buffer);
  // Peeks without storing the counter, so asking does not affect what the next Read reports.
  return hold && Changed(*m_buffer, m_lastChange, false);
}
