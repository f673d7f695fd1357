#include "programs/export/engine/RawDataBlock.h"

#include <algorithm>
#include <cstring>

#include "programs/export/engine/TarnikStrings.h"

bool RawDataBlock::Open(const std::string& path) {
  Close();
  m_path = path;
  m_fileFailed = false;
  m_cuts.Clear();
  try {
    if (!m_file.Open(path, CKVEFile::modeRead)) {
      m_error = path + ": " + m_file.GetLastError();
      m_fileFailed = true;
      return false;
    }
    KveBlockHeader header;
    if (!m_file.SeekBlock(7) || !m_file.ReadBlockHeader(header) || header.size == 0) {
      m_error = path + ": the database holds no recorded data (block 7 missing or empty)";
      m_file.Close();
      return false;
    }
    m_opening = ReadAheadWindow::NextOpening();
    m_dataStart = m_file.GetPosition();
    m_blockSize = header.size;
    if (m_dataStart + m_blockSize > m_file.GetLength()) {
      m_error = path + ": the recorded data block runs past the end of the file";
      Close();
      return false;
    }
  } catch (const CKVEFileException& e) {
    m_error = e.what();
    m_fileFailed = true;
    Close();
    return false;
  }
  return true;
}

void RawDataBlock::Close() {
  if (m_file.IsOpen()) m_file.Close();
  m_dataStart = 0;
  m_blockSize = 0;
}

bool RawDataBlock::HasRoom(std::int64_t offset, std::size_t size) const {
  return offset >= 0 && static_cast<std::uint64_t>(offset) + size <= m_blockSize;
}

bool RawDataBlock::IsForwardLink(std::int64_t current, std::int64_t link, std::size_t size) const {
  return link >= current + static_cast<std::int64_t>(size) && HasRoom(link, size);
}

bool RawDataBlock::FollowLink(std::int64_t current, std::int64_t link, std::size_t size) {
  if (link >= 1 && IsForwardLink(current, link, size)) return true;
  if (link != 0 && link != -1) m_cuts.Cut(m_path, kBlockId, current, link);
  return false;
}

bool RawDataBlock::ReadRecord(ReadAheadWindow& window, std::int64_t offset, std::size_t size,
                              std::vector<std::uint8_t>& out) {
  if (!IsOpen() || size < 4 || !HasRoom(offset, size)) return false;
  out.resize(size);
  const std::uint64_t position = m_dataStart + static_cast<std::uint64_t>(offset);
  // Any pooled window that holds the bytes serves them (the stream's own
  // among them); an unpooled one is asked by Read.
  ++m_reads;
  if (const std::uint8_t* p = HeldInPool(position, size, m_reads)) {
    std::memcpy(out.data(), p, size);
    return true;
  }
  if (ReadAcross(position, size, out.data())) return true;
  try {
    if (LeastRecentlyUsed(window)->Read(m_file, m_opening, position, out.data(), size) == size)
      return true;
    ReadFailed(m_path + ": the file ended inside its recorded data block");
  } catch (const CKVEFileException& e) {
    ReadFailed(e.what());
  }
  return false;
}

const std::uint8_t* RawDataBlock::Peek(std::int64_t offset, std::size_t size) {
  if (!IsOpen() || size < 4 || !HasRoom(offset, size)) return nullptr;
  // Counted as a read where it serves one, as ReadRecord counts it.
  const std::uint8_t* p = HeldInPool(m_dataStart + static_cast<std::uint64_t>(offset), size, m_reads + 1);
  if (p) ++m_reads;
  return p;
}

const std::uint8_t* RawDataBlock::HeldInPool(std::uint64_t position, std::size_t size, std::uint64_t read) {
  for (Pooled& held : m_windows)
    if (const std::uint8_t* p = held.window->Held(m_opening, position, size)) {
      held.used = read;
      return p;
    }
  return nullptr;
}

// A record that runs from the end of one pooled window into the start of
// another is put together from the two: filled afresh from its page, the
// window read again nearly all the bytes of the window behind it (a third
// of a pass, with a P2/11's streams).
bool RawDataBlock::ReadAcross(std::uint64_t position, std::size_t size, std::uint8_t* out) {
  for (Pooled& head : m_windows) {
    const std::size_t first = head.window->HeldFrom(m_opening, position);
    if (first == 0 || first >= size) continue;
    for (Pooled& tail : m_windows)
      if (const std::uint8_t* rest = tail.window->Held(m_opening, position + first, size - first)) {
        std::memcpy(out, head.window->Held(m_opening, position, first), first);
        std::memcpy(out + first, rest, size - first);
        head.used = tail.used = m_reads;
        return true;
      }
  }
  return false;
}

// The stream's own window when it is not pooled, else the pooled window
// used longest ago (the block's spare joins the pool with the first stream).
ReadAheadWindow* RawDataBlock::LeastRecentlyUsed(ReadAheadWindow& own) {
  Pooled* oldest = nullptr;
  bool pooled = false;
  for (Pooled& p : m_windows) {
    pooled = pooled || p.window == &own;
    if (!oldest || p.used < oldest->used) oldest = &p;
  }
  if (!pooled) return &own;
  if (std::none_of(m_windows.begin(), m_windows.end(), [this](const Pooled& p) { return p.window == &m_spare; })) {
    m_windows.push_back({&m_spare, m_reads});
    return &m_spare;
  }
  oldest->used = m_reads;
  return oldest->window;
}

void RawDataBlock::ReadFailed(const std::string& reason) {
  m_error = reason;
  Close();
  if (m_onReadError) m_onReadError(FormatTarnikString(TarnikText::UnableToRead, m_path));
}

std::int32_t LinkOfRecord(const std::uint8_t* record, std::size_t size) {
  std::int32_t link = 0;
  if (size >= 4) std::memcpy(&link, record, 4);
  return link;
}
