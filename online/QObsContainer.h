#pragma once
// One raw record copied out of a raw-observation buffer, with its id,
// kind, item number and time, and typed read-outs of its bytes. A record
// of kind 87 starts with a 40-byte header whose int32 at 32 is the length
// of the serialised payload that follows.
#include <cstdint>
#include <vector>

#include "core/CKVETime.h"
#include "core/ISerializable.h"

class QObsContainer {
 public:
  static constexpr std::size_t kPayloadOffset = 40;

  QObsContainer() = default;
  QObsContainer(const void* bytes, std::int32_t length, std::int32_t kind, std::int32_t item);
  virtual ~QObsContainer() = default;

  void Assign(const void* bytes, std::int32_t length, std::int32_t kind, std::int32_t item);
  void Assign(const void* bytes, std::int32_t length, const CKVETime& time, const CKVETime& secondTime,
              std::int32_t id, std::int32_t kind, std::int32_t item);
  void Clear() { *this = QObsContainer(); }
  void CopyBytesTo(std::vector<std::uint8_t>& bytes) const { bytes = m_bytes; }

  // Reads the payload behind the 40-byte header; false (the exception
  // caught) when the object cannot read it, or when there is no payload.
  bool ReadObject(Kve::ISerializable& object) const;

  // Read-out `member` (1 to 36) of the raw record types: 1 and a copy into
  // `out` when enough bytes are held (and, for the indexed members, the
  // index lies below the record's own count); else 0 and `out` zero-filled
  // where that member zero-fills. `out` holds the member's output size.
  int GetAs(int member, void* out, std::int32_t index = 0) const;
  // The output size of a member (0 for an unknown member).
  static std::size_t OutputSize(int member);

  std::int32_t Id() const { return m_id; }
  std::int32_t Kind() const { return m_kind; }
  std::int32_t Item() const { return m_item; }
  const CKVETime& Time() const { return m_time; }
  const CKVETime& SecondTime() const { return m_secondTime; }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::int32_t m_id = 0;
  std::int32_t m_kind = 0;
  std::int32_t m_item = 0;
  std::int32_t m_reserved = 0;
  CKVETime m_time;
  CKVETime m_secondTime;
  std::vector<std::uint8_t> m_bytes;
};
