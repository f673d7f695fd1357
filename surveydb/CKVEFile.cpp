/*
 * Reads and writes a file made of a 4-byte block count followed by blocks, each an 8-byte header
 * (id, payload size) and its payload. The methods share one explicit position, m_pos, which the
 * positional system calls use in place of the descriptor's own offset, so most of them matter as
 * much for where they leave m_pos as for what they return. Lookups walk from header to header
 * starting at byte 4. Opening reports failure by its result, while later I/O errors throw through
 * Fail. New blocks are written between BeginBlock and EndBlock, and the count word is brought up
 * to date separately by RecountBlocks.
 */
#include "surveydb/CKVEFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/FileChangeWatch.h"
#include "platform/ProgramStop.h"
#include "platform/WriterLock.h"
#include "surveydb/CHisList.h"

namespace {

// Two 4-byte fields, id then size. The size in a header covers the payload alone, so the next
// header lies at header position + 8 + size.
constexpr std::uint64_t kHeaderSize = 8;

// Shared by all open files of the process. It is atomic because it may be replaced while another
// thread reads; the relaxed load in Read suffices as nothing but the pointer itself is passed.
std::atomic<CKVEFile::ReadObserver> g_readObserver{nullptr};

}  // namespace

CKVEFile::~CKVEFile() { Close(); }

// Closes whatever was open first, so one object can be reused for several files. A failed open
// leaves m_fd at -1 and the reason in m_lastError, but m_path already names the new file.
bool CKVEFile::Open(const std::filesystem::path& path, OpenMode mode) {
  Close();
  int flags = O_CLOEXEC;
  switch (mode) {
    case modeRead: flags |= O_RDONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    case modeCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  // The remembered result of CountedBlocksFillTheFile belongs to the previous file; kept, it could
  // vouch for a new one with the same count and length.
  m_filled.reset();
  m_fd = ::open(path.c_str(), flags, 0644);
  m_writable = mode != modeRead;
  m_path = path;
  m_pos = 0;
  if (m_fd < 0) {
    m_lastError = path.string() + ": " + std::strerror(errno);
    return false;
  }
  m_lastError.clear();
  // Noted from the descriptor opened: a file replaced between a look at
  // its name and the open is not taken for the one read.
  if (mode == modeRead) Kve::Platform::NoteFileRead(path.string(), m_fd);
  return true;
}

void CKVEFile::ObserveReads(ReadObserver observer) { g_readObserver = observer; }

// Safe to repeat: -1 marks the closed state that the I/O methods test. The path is kept, so
// messages and GetFileTitle still work afterwards.
void CKVEFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

std::string CKVEFile::TakeWriterLock() { return Kve::Platform::TakeWriterLock(m_fd); }

// A file system without these locks still reads and writes, as before; a
// program told to stop while it waited reads and writes nothing more.
CKVEFile::SaveSection::SaveSection(CKVEFile& file) : m_file(file), m_fd(file.m_fd) {
  if (m_fd >= 0 && !Kve::Platform::HoldSaveLock(m_fd, file.m_writable)) {
    // Tells the destructor that no lock is held, so it releases nothing; the file's own descriptor
    // stays open.
    m_fd = -1;
    if (Kve::Platform::SaveLockWaitsEnded()) file.Fail("stopped while waiting for another program's save");
  }
}

// A closed file gave the lock back with its descriptor, whose number may
// since name another file.
CKVEFile::SaveSection::~SaveSection() {
  if (m_fd >= 0 && m_file.m_fd == m_fd) Kve::Platform::ReleaseSaveLock(m_fd);
}

std::string CKVEFile::GetFileTitle() const { return m_path.filename().string(); }

void CKVEFile::Fail(const std::string& what) const {
  throw CKVEFileException(m_path.string() + ": " + what);
}

// Returns fewer bytes than asked only at the end of the file, and m_pos advances by what was
// really read. Callers that need the full count must compare it, as ReadInBlock does.
std::size_t CKVEFile::Read(void* buffer, std::size_t count) {
  if (m_fd < 0) Fail("file is not open");
  if (const ReadObserver observer = g_readObserver.load(std::memory_order_relaxed)) observer(m_path);
  // A positive m_cutOnRead counts calls down: with 3, the third Read shortens the file to
  // m_cutLength before it reads. Zero turns this off.
  if (m_cutOnRead > 0 && --m_cutOnRead == 0 && ::truncate(m_path.c_str(), static_cast<off_t>(m_cutLength)) != 0)
    Fail(std::string("cannot cut the file: ") + std::strerror(errno));
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(m_fd, out + done, count - done,
                              static_cast<off_t>(m_pos + done));
    if (n < 0) {
      // A signal interrupted the call before any byte was transferred, so the same range is simply
      // asked for again.
      if (errno == EINTR) continue;
      Fail(std::string("read failed: ") + std::strerror(errno));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  m_pos += done;
  return done;
}

void CKVEFile::Write(const void* data, std::size_t count) {
  if (m_fd < 0) Fail("file is not open");
  // With m_failWriteAfter at 1 the next call throws before a byte is written; with 0 the countdown
  // is off.
  if (m_failWriteAfter > 0 && --m_failWriteAfter == 0) Fail("write failed: No space left on device");
  const auto* in = static_cast<const char*>(data);
  std::size_t done = 0;
  // pwrite may accept only part of the data, so the loop goes on from done. m_pos moves only after
  // everything is written; an exception leaves it at the start of the range.
  while (done < count) {
    const ssize_t n = ::pwrite(m_fd, in + done, count - done,
                               static_cast<off_t>(m_pos + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(std::string("write failed: ") + std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  m_pos += done;
}

// Only the start of the file is a limit: from position 10 a delta of -12 throws, while moving past
// the end is allowed and shows up as a short read later.
void CKVEFile::SeekRelative(std::int64_t delta) {
  if (delta < 0 && static_cast<std::uint64_t>(-delta) > m_pos) Fail("seek before the start");
  m_pos = static_cast<std::uint64_t>(static_cast<std::int64_t>(m_pos) + delta);
}

std::uint64_t CKVEFile::GetLength() const {
  if (m_fd < 0) Fail("file is not open");
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) Fail(std::string("stat failed: ") + std::strerror(errno));
  return static_cast<std::uint64_t>(st.st_size);
}

void CKVEFile::SetLength(std::uint64_t length) {
  if (m_fd < 0) Fail("file is not open");
  if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
    Fail(std::string("cannot set the length: ") + std::strerror(errno));
}

void CKVEFile::Flush() {
  if (m_fd < 0) Fail("file is not open");
  if (::fsync(m_fd) != 0) Fail(std::string("sync failed: ") + std::strerror(errno));
}

// A file too short for the count word counts as having no blocks. The position ends at 4 in either
// case, where the first header belongs.
std::int32_t CKVEFile::ReadBlockCount() {
  m_pos = 0;
  std::int32_t count = 0;
  if (!ReadValue(count)) count = 0;
  m_pos = 4;
  return count;
}

void CKVEFile::ReadInBlock(void* buffer, std::size_t count, std::int32_t block) {
  if (Kve::Platform::StopRequested()) Fail("reading stopped: the program was asked to stop");
  if (Read(buffer, count) != count) Fail("the file ended inside block " + std::to_string(block));
}

// A false result means that fewer than 8 bytes were left, which the walks take as the end of the
// chain. On success m_pos stands at the payload.
bool CKVEFile::ReadBlockHeader(KveBlockHeader& header) {
  std::uint8_t raw[kHeaderSize];
  if (Read(raw, sizeof raw) != sizeof raw) return false;
  std::memcpy(&header.id, raw, 4);
  std::memcpy(&header.size, raw + 4, 4);
  return true;
}

// A count past the guard is a damaged count word, unless the blocks it
// counts fill the file exactly: saves of earlier versions counted their
// padding again each time and left surveys saved some 800 times so.
bool CKVEFile::SeekBlock(std::int32_t id) {
  const std::int32_t count = ReadBlockCount();
  if (count > kMaxBlocks && !CountedBlocksFillTheFile(count)) {
    m_pos = 4;
    return false;
  }
  // The fill check above moves m_pos while walking, so the search has to be set back to the first
  // header.
  m_pos = 4;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint64_t at = m_pos;
    KveBlockHeader h;
    if (!ReadBlockHeader(h)) break;
    if (h.id == id) {
      // Back to the header, not the payload: callers such as CopyBlock and SeekPastBlock read the
      // header again themselves. When nothing matches, the position is 0 instead.
      m_pos = at;
      return true;
    }
    m_pos += h.size;
  }
  m_pos = 0;
  return false;
}

// Each header costs 8 bytes, so the walk ends within the file's length
// whatever the count says.
bool CKVEFile::CountedBlocksFillTheFile(std::int32_t count) {
  // The result is remembered with both count and length, so a file that has grown or been
  // recounted since is walked again. Only a positive result is kept.
  const std::uint64_t length = GetLength();
  // A reader looks up a dozen blocks: the walk is made once for them.
  if (m_filled && m_filled->first == count && m_filled->second == length) return true;
  std::uint64_t at = 4;
  for (std::int32_t i = 0; i < count; ++i) {
    // Tested before the read, as a damaged size can carry the walk past the end. Sizes are summed
    // in 64 bits and cannot wrap at 4 GiB.
    if (at + kHeaderSize > length) return false;
    m_pos = at;
    KveBlockHeader h;
    if (!ReadBlockHeader(h)) return false;
    at += kHeaderSize + h.size;
  }
  if (at != length) return false;
  m_filled.emplace(count, length);
  return true;
}

bool CKVEFile::SeekPastBlock(std::int32_t id) {
  if (!SeekBlock(id)) return false;
  KveBlockHeader h;
  ReadBlockHeader(h);
  m_pos += h.size;
  return true;
}

bool CKVEFile::ReadFirstBlockHeader(KveBlockHeader& header) {
  const std::int32_t count = ReadBlockCount();
  return count > 0 && ReadBlockHeader(header);
}

// Expects m_pos at the payload of the block described by header, and replaces header with the next
// one. With a header at 4 and size 20, m_pos is 12 and the next header is read at 32. The block
// count is not consulted, so the caller has to keep to it.
bool CKVEFile::ReadNextBlockHeader(KveBlockHeader& header) {
  m_pos += header.size;
  return ReadBlockHeader(header);
}

bool CKVEFile::SkipBlock() {
  KveBlockHeader h;
  if (!ReadBlockHeader(h)) return false;
  m_pos += h.size;
  return true;
}

// Goes to the end of the counted blocks, which need not be the end of the file: bytes behind the
// last counted block are not skipped.
bool CKVEFile::SeekToEnd() {
  const std::int32_t count = ReadBlockCount();
  for (std::int32_t i = 0; i < count; ++i)
    if (!SkipBlock()) break;
  return true;
}

// Collects the blocks behind the first block 7 as one run of bytes, headers included, so they can
// be written back as they are. False means that no block 7 was found; true with empty bytes means
// that nothing follows it.
bool CKVEFile::ReadBlocksAfterEvents(std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  const std::int32_t count = ReadBlockCount();
  const std::uint64_t length = GetLength();
  bool metEvents = false;
  for (std::int32_t i = 0; i < count; ++i) {
    KveBlockHeader h;
    if (!ReadBlockHeader(h)) break;
    if (!metEvents) {
      metEvents = h.id == 7;
      m_pos += h.size;
      continue;
    }
    // Checked before the resize, so a damaged size cannot demand up to 4 GiB of memory. The min
    // keeps the unsigned subtraction from wrapping when m_pos lies beyond the length.
    if (h.size > length - std::min(length, m_pos))
      Fail("block " + std::to_string(h.id) + " runs past the end of the file");
    const std::size_t at = bytes.size();
    bytes.resize(at + kHeaderSize + h.size);
    std::memcpy(bytes.data() + at, &h.id, 4);
    std::memcpy(bytes.data() + at + 4, &h.size, 4);
    if (Read(bytes.data() + at + kHeaderSize, h.size) != h.size)
      Fail("short read in block " + std::to_string(h.id));
  }
  return metEvents;
}

bool CKVEFile::IsBlockChainComplete() {
  try {
    const std::int32_t count = ReadBlockCount();
    std::uint64_t sum = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      KveBlockHeader h;
      if (!ReadBlockHeader(h)) break;
      sum += kHeaderSize + h.size;
      m_pos += h.size;
    }
    m_pos = 0;
    // The 4 added bytes are the count word. Two blocks with payloads of 10 and 20 give 18 + 28 =
    // 46, so the file must be 50 bytes long.
    return count != 0 && sum != 0 && GetLength() == sum + 4;
  } catch (const CKVEFileException&) {
    m_pos = 0;
    return false;
  }
}

// Reserves the header as zeros because the payload size is not known yet. The returned payload
// start must be handed to EndBlock, which fills in the real id and size.
std::uint64_t CKVEFile::BeginBlock() {
  const std::uint8_t zeros[kHeaderSize] = {};
  Write(zeros, sizeof zeros);
  return m_pos;
}

void CKVEFile::EndBlock(std::uint64_t payloadStart, std::uint64_t payloadSize, std::int32_t id) {
  if (payloadSize > std::numeric_limits<std::uint32_t>::max())
    Fail("block " + std::to_string(id) + " is larger than 4 GiB");
  // With a payload start of 108 and a size of 50, the header goes to 100 and the position ends at
  // 158, ready for the next block.
  m_pos = payloadStart - kHeaderSize;
  const auto size = static_cast<std::uint32_t>(payloadSize);
  WriteValue(id);
  WriteValue(size);
  m_pos = payloadStart + payloadSize;
}

bool CKVEFile::AppendChainedRecord(const void* data, std::uint32_t size, std::int32_t& first,
                                   std::int32_t& last, std::uint64_t base) {
  if (m_pos < base) Fail("chained record written before its block");
  // Offsets count from base rather than from the start of the file. With base 100, a first 40-byte
  // record gets offset 0 and the next one, written at 140, gets offset 40.
  const std::uint64_t relative = m_pos - base;
  // Links are signed 32-bit offsets with -1 as the terminator: a record that
  // would end past 2 GiB could not be linked to, so the block stops growing.
  if (relative + size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
    Fail("the raw data block cannot grow past 2 GiB");
  const auto offset = static_cast<std::int32_t>(relative);
  Write(data, size);
  // The link is the first 4 bytes of a record, so the previous record is patched in place. This
  // happens after the new record is written: a failed write never leaves a link to a record that
  // is not there. first and last are likewise updated only once both writes have succeeded.
  if (first != -1) {
    const std::uint64_t end = m_pos;
    m_pos = base + static_cast<std::uint64_t>(last);
    WriteValue(offset);
    m_pos = end;
  }
  last = offset;
  if (first == -1) first = offset;
  return true;
}

// Writes header and payload at the target's current position and leaves the target's count word
// alone. The size is checked before the first write, so an overlong block adds nothing to the
// target.
bool CKVEFile::CopyBlock(CKVEFile* target, std::int32_t id) {
  if (!target || !SeekBlock(id)) return false;
  KveBlockHeader h;
  ReadBlockHeader(h);
  if (h.size > GetLength() - std::min(GetLength(), m_pos))
    Fail("block " + std::to_string(id) + " runs past the end of the file");
  target->WriteValue(h.id);
  target->WriteValue(h.size);
  std::vector<char> buffer(1 << 20);
  std::uint64_t left = h.size;
  while (left > 0) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    if (Read(buffer.data(), chunk) != chunk) Fail("short read in block " + std::to_string(id));
    target->Write(buffer.data(), chunk);
    left -= chunk;
  }
  return true;
}

template <typename Visit>
void CKVEFile::WalkHeaders(Visit visit) {
  const std::uint64_t saved = m_pos;
  if (GetLength() >= 5 && ReadBlockCount() > 0) {
    m_pos = 4;
    for (;;) {
      const std::uint64_t at = m_pos;
      KveBlockHeader h;
      if (!ReadBlockHeader(h)) break;
      visit(at, h);
      m_pos = at + kHeaderSize + h.size;
    }
  }
  m_pos = saved;
}

void CKVEFile::MarkBlocksUnused(std::int32_t id) {
  WalkHeaders([&](std::uint64_t at, const KveBlockHeader& h) {
    if (h.id != id) return;
    m_pos = at;
    // Only the id is overwritten. The size stays, so walks still step over the retired block to
    // those behind it.
    WriteValue(std::int32_t{0});
  });
}

void CKVEFile::MarkDefinitionBlocksUnused() {
  WalkHeaders([&](std::uint64_t at, const KveBlockHeader& h) {
    // Blocks 7 and 15 hold recorded observation events, not definitions, and must keep their ids.
    if (h.id == 7 || h.id == 15) return;
    m_pos = at;
    WriteValue(std::int32_t{0});
  });
}

void CKVEFile::RecountBlocks() {
  const std::uint64_t saved = m_pos;
  std::int32_t found = 0;
  // A count of zero or less stays or becomes zero, whatever follows it. Otherwise the number of
  // headers found up to the end of the file replaces it, which takes appended blocks into the
  // count.
  const bool positive = ReadBlockCount() > 0;
  m_pos = saved;
  if (positive) WalkHeaders([&](std::uint64_t, const KveBlockHeader&) { ++found; });
  m_pos = 0;
  WriteValue(found);
  m_pos = saved;
}

void CKVEFile::DumpBlockFile(std::vector<std::string>& lines) {
  lines.clear();
  char text[512];
  const std::int32_t count = ReadBlockCount();
  std::snprintf(text, sizeof text, "---------- KVE File contains %d blocks ----------", count);
  lines.emplace_back(text);
  if (count > 0) {
    m_pos = 4;
    // Lists headers up to the end of the file, so more lines than the stated count can appear. The
    // printed offset is that of the payload: 12 for the first block.
    for (;;) {
      KveBlockHeader h;
      if (!ReadBlockHeader(h)) break;
      std::snprintf(text, sizeof text, " Block Id %d '%s' Offset %llu Size %d", h.id,
                    BlockTypeName(h.id).c_str(), static_cast<unsigned long long>(m_pos),
                    static_cast<int>(h.size));
      lines.emplace_back(text);
      m_pos += h.size;
    }
  }
  CHisList history;
  history.ReadBlock(*this);
  lines.emplace_back("---------- History list -------------------------");
  for (int slot = 0; slot < CHisList::kSlots; ++slot) {
    const sHisEntry& e = history.GetEntry(slot);
    // Version 0 marks an empty slot. The numbers printed for the others are one-based slot
    // numbers, so gaps remain visible.
    if (e.nEntryVersion == 0) continue;
    std::snprintf(text, sizeof text, "[%0d]: version %d, action %d, start time %s", slot + 1,
                  e.nEntryVersion, e.nAction, FormatHistoryTime(e.stStart).c_str());
    lines.emplace_back(text);
    std::snprintf(text, sizeof text, "       end time %s, user %s, comment %s",
                  FormatHistoryTime(e.stEnd).c_str(), HistoryText(e.szUser).c_str(),
                  HistoryText(e.szComment).c_str());
    lines.emplace_back(text);
  }
  lines.emplace_back("---------- KVE File end -------------------------");
}

std::string BlockTypeName(std::int32_t id) {
  // The position in the table is the block id, from 0 to 44, so a new name may only be added at
  // the end. Several ids share a name, such as 7 and 15, so the text cannot be turned back into an
  // id.
  static const char* const kNames[] = {
      "Unused block type",
      "Header Definitions (old)",
      "System Definitions (old)",
      "Adjustment Definitions (old)",
      "Observation Definitions (old)",
      "Object Definitions",
      "Node Definitions (old)",
      "Observation Events",
      "History Information (old)",
      "Fix Definition",
      "Adjustment Definitions",
      "Observation Definitions",
      "Node Definitions",
      "Fix Events",
      "Adjustment Events",
      "Observation Events",
      "Node Events",
      "Filter Definitions (old)",
      "Filter Definitions (old)",
      "Observation Filter Definitions",
      "Position Filter Definitions (old)",
      "Echosounder Adjustment id (old)",
      "Echosounder Definitions (old)",
      "Echosounder Definitions",
      "Height Definitions (old)",
      "Height Definitions (old)",
      "Version Information",
      "System Definitions (old)",
      "Height Definitions (old)",
      "Anchor Definitions (old)",
      "Height Definitions (old)",
      "Height Definitions",
      "Position Filter Definitions",
      "Header Definitions",
      "Adjustment Definitions",
      "History Information",
      "Snippet Definitions",
      "Observation Definitions (old)",
      "Node Definitions",
      "Anchor Definitions",
      "Observation Definitions",
      "ADCP Definitions",
      "Monitor Definitions",
      "System Definitions",
      "Tide Definitions",
  };
  if (id < 0 || id >= static_cast<std::int32_t>(std::size(kNames))) return "Unknown block type";
  return kNames[id];
}
