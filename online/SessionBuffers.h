#pragma once
// The controller's session history ("CTRL_SESSIONHISTORY_BUFFER") and
// session ("CTRL_SESSION_BUFFER") buffers: one block of at least 51200
// bytes holding a class-library archive, stamped with a new block time at
// every write. Readers load the object again only when that time changed.
#include <cstdint>
#include <memory>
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
bool ReadChangedObject(CChangeStampedBuffer& buffer, T& object, bool* changed = nullptr);

bool OpenSessionHistoryBuffer(bool owner);
template <class T>
bool ReadSessionHistoryBufferIfChanged(T& history, bool* changed = nullptr);
bool WriteSessionHistoryBuffer(CObject& history);
bool WriteSessionHistoryBufferBytes(const std::vector<std::uint8_t>& bytes);

bool OpenSessionBuffer(bool owner);
template <class T>
bool ReadSessionBufferIfChanged(T& session, bool* changed = nullptr);
bool WriteSessionBuffer(CObject& session);
bool WriteSessionBufferBytes(const std::vector<std::uint8_t>& bytes);

// The process's holders of the two buffers.
CChangeStampedBuffer& SessionHistoryBuffer();
CChangeStampedBuffer& SessionBuffer();
// Once per buffer name: a damaged archive in that buffer.
void ReportDamagedBuffer(const std::string& name, const std::string& what);

template <class T>
bool ReadChangedObject(CChangeStampedBuffer& buffer, T& object, bool* changed) {
  std::vector<std::uint8_t> bytes;
  bool fresh = false;
  if (changed) *changed = false;
  if (!buffer.ReadIfChanged(bytes, fresh)) return false;
  if (!fresh) return true;
  T loaded;
  try {
    CArchive archive(std::move(bytes), buffer.GetName());
    loaded.Serialize(archive);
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
  return ReadChangedObject(SessionBuffer(), session, changed);
}
