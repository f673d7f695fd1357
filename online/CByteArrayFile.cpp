/*
 * Reads and writes a caller's byte vector as a file with a position, and stores and loads objects
 * as bytes. While attached, the vector can be larger than the file, since Grow rounds its size up;
 * Detach has to follow the last write to cut it to the real length.
 */
#include "online/CByteArrayFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/CArchive.h"
#include "core/CObject.h"

void CByteArrayFile::Attach(Container& container, bool growable) {
  m_container = &container;
  m_fileSize = container.size();
  m_position = 0;
  m_growable = growable;
}

CByteArrayFile::Container* CByteArrayFile::Detach() {
  Container* container = m_container;
  if (container) container->resize(m_fileSize);
  m_container = nullptr;
  m_position = m_fileSize = 0;
  return container;
}

void CByteArrayFile::Grow(std::size_t needed) {
  if (!m_container) throw std::bad_alloc();
  if (needed <= m_container->size()) return;
  if (!m_growable) throw std::bad_alloc();
  // Rounds up to whole steps: 1025 bytes with a step of 1024 give 2048. The constructor keeps the
  // step from being 0.
  const std::size_t rounded = (needed + m_growSize - 1) / m_growSize * m_growSize;
  m_container->resize(rounded, 0);
}

std::size_t CByteArrayFile::Write(const void* data, std::size_t count) {
  if (count == 0) return 0;
  Grow(m_position + count);
  std::memcpy(m_container->data() + m_position, data, count);
  m_position += count;
  m_fileSize = std::max(m_fileSize, m_position);
  return count;
}

std::size_t CByteArrayFile::Read(void* data, std::size_t count) {
  if (!m_container || m_position >= m_fileSize) return 0;
  // Bounded by the file length, not the vector's size, so padding from Grow is not handed out.
  const std::size_t n = std::min(count, m_fileSize - m_position);
  std::memcpy(data, m_container->data() + m_position, n);
  m_position += n;
  return n;
}

bool SaveObjectToBytes(CObject& object, std::vector<std::uint8_t>& bytes, std::size_t growSize) {
  try {
    CArchive archive;
    // Serializing comes before the file is built, whose constructor clears bytes, so a failure
    // here leaves them as they were.
    object.Serialize(archive);
    CByteArrayFile file(bytes, growSize);
    file.Write(archive.GetBytes().data(), archive.GetBytes().size());
    file.Detach();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool LoadObjectFromBytes(CObject& object, const std::vector<std::uint8_t>& bytes) {
  try {
    CArchive archive(bytes, "");
    object.Serialize(archive);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
