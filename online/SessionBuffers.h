#pragma once
// The controller's session history ("CTRL_SESSIONHISTORY_BUFFER") and
// session ("CTRL_SESSION_BUFFER") buffers: one block of at least 51200
// bytes holding a class-library archive, stamped with a new block time at
// every write. Readers load the object again only when that time changed.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <vector>

#include "core/CArchive.h"
#include "core/CObject.h"
#include "platform/SystemTime.h"

class CIpcBlockBuffer;

class CChangeStampedBuffer {
 public:
  static constexpr std::uint32_t kBlockSize = 51200;

  explicit CChangeStampedBuffer(std::string name);
  ~CChangeStampedBuffer();

  bool Open(bool owner);
  // Copies block 1 when its time differs from the one kept (changed =
  // true) and keeps the new time. False when the buffer cannot be opened
  // or locked.
  bool ReadIfChanged(std::vector<std::uint8_t>& bytes, bool& changed);
  bool WriteBytes(const std::vector<std::uint8_t>& bytes, const SYSTEMTIME* stamp = nullptr);
  const std::string& GetName() const { return m_name; }

 private:
  std::string m_name;
  std::unique_ptr<CIpcBlockBuffer> m_buffer;
  SYSTEMTIME m_blockTime{};
};

// Loads `object` from the buffer when it changed. The object is replaced
// only by a copy that loaded whole: an archive error (damaged data) keeps
// the last good object, reports the buffer's name once and answers false.
template <class T>
bool ReadChangedObject(CChangeStampedBuffer& buffer, T& object, bool* changed = nullptr, bool allParts = false);

bool OpenSessionHistoryBuffer(bool owner);
template <class T>
bool ReadSessionHistoryBufferIfChanged(T& history, bool* changed = nullptr);
bool WriteSessionHistoryBuffer(CObject& history);
bool WriteSessionHistoryBufferBytes(const std::vector<std::uint8_t>& bytes);

bool OpenSessionBuffer(bool owner);
template <class T>
bool ReadSessionBufferIfChanged(T& session, bool* changed = nullptr);
template <class T>
bool WriteSessionBuffer(T& session);
bool WriteSessionBufferBytes(const std::vector<std::uint8_t>& bytes);

// The process's holders of the two buffers.
CChangeStampedBuffer& SessionHistoryBuffer();
CChangeStampedBuffer& SessionBuffer();
// Once per buffer name: a damaged archive in that buffer.
void ReportDamagedBuffer(const std::string& name, const std::string& what);

// A session archives only the parts its part-selection flags name; the
// session buffer always carries all of them, in both directions.
template <class T>
void SelectAllSessionParts(T& session) {
  if constexpr (requires { session.Blocks = 0xFFFFu; }) session.Blocks = 0xFFFF;
}

// Runs the object's Serialize; a Serialize answering false (one that
// catches its own archive errors) counts as an archive error too.
template <class T>
void SerializeOrThrow(T& object, CArchive& archive) {
  if constexpr (std::is_same_v<decltype(object.Serialize(archive)), bool>) {
    if (!object.Serialize(archive)) throw std::runtime_error("the object did not load whole");
  } else {
    object.Serialize(archive);
  }
}

bool WriteSessionBufferArchive(const std::vector<std::uint8_t>& bytes);

template <class T>
bool ReadChangedObject(CChangeStampedBuffer& buffer, T& object, bool* changed, bool allParts) {
  std::vector<std::uint8_t> bytes;
  bool fresh = false;
  if (changed) *changed = false;
  if (!buffer.ReadIfChanged(bytes, fresh)) return false;
  if (!fresh) return true;
  T loaded;
  if (allParts) SelectAllSessionParts(loaded);
  try {
    CArchive archive(std::move(bytes), buffer.GetName());
    SerializeOrThrow(loaded, archive);
  } catch (const std::exception& e) {
    ReportDamagedBuffer(buffer.GetName(), e.what());
    return false;
  }
  object = std::move(loaded);
  if (changed) *changed = true;
  return true;
}

template <class T>
bool ReadSessionHistoryBufferIfChanged(T& history, bool* changed) {
  return ReadChangedObject(SessionHistoryBuffer(), history, changed);
}

template <class T>
bool ReadSessionBufferIfChanged(T& session, bool* changed) {
  return ReadChangedObject(SessionBuffer(), session, changed, true);
}

// The session's archive as the session buffer carries it: every part.
template <class T>
bool ArchiveWholeSession(T& session, std::vector<std::uint8_t>& bytes) {
  SelectAllSessionParts(session);
  try {
    CArchive archive;
    SerializeOrThrow(session, archive);
    bytes = archive.GetBytes();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

template <class T>
bool WriteSessionBuffer(T& session) {
  std::vector<std::uint8_t> bytes;
  return ArchiveWholeSession(session, bytes) && WriteSessionBufferArchive(bytes);
}
