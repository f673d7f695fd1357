#pragma once
// Memory files over a caller's byte container: the file lends the
// container's storage, and every growth of the file resizes the container.
// A file that is not growable refuses to grow with std::bad_alloc (the
// class library's memory exception). CByteArrayFile works on a byte array,
// ByteVectorFile on a byte vector; here both are the same container.
#include <cstddef>
#include <cstdint>
#include <vector>

class CObject;

class CByteArrayFile {
 public:
  using Container = std::vector<std::uint8_t>;

  explicit CByteArrayFile(std::size_t growSize = 1024) : m_growSize(growSize ? growSize : 1024) {}
  CByteArrayFile(Container& container, std::size_t growSize) : CByteArrayFile(growSize) {
    m_container = &container;
    m_container->clear();
  }

  void Attach(Container& container, bool growable);
  // The container, cut to the bytes written or held; the file lets go of it.
  Container* Detach();

  std::size_t Write(const void* data, std::size_t count);
  std::size_t Read(void* data, std::size_t count);
  void Seek(std::size_t position) { m_position = position <= m_fileSize ? position : m_fileSize; }
  std::size_t GetLength() const { return m_fileSize; }
  std::size_t GetPosition() const { return m_position; }
  std::size_t GetBufferSize() const { return m_container ? m_container->size() : 0; }

 private:
  void Grow(std::size_t needed);

  std::size_t m_growSize;
  std::size_t m_position = 0;
  std::size_t m_fileSize = 0;
  bool m_growable = true;
  Container* m_container = nullptr;
};

using ByteVectorFile = CByteArrayFile;

// The library's object <-> bytes pair over a memory file: the stored form
// replaces `bytes`; loading reads the object from them (false on any
// archive or memory failure).
bool SaveObjectToBytes(CObject& object, std::vector<std::uint8_t>& bytes, std::size_t growSize = 4096);
bool LoadObjectFromBytes(CObject& object, const std::vector<std::uint8_t>& bytes);
