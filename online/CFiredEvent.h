#pragma once
// A fired event as the controller appends it to the ring of its
// "QEvt_Fired_Events" buffer, the reader that collects the events written
// since its previous look, and the ring record both travel in.
//
// CFiredEvent, version 2 (written): int32 2 | int32 number 1 | int32 number 2 | double easting |
//   northing | value 1 | value 2 | value 3 | value 4 | value 5 | latitude | longitude |
//   GenericEventData
// Version 1 (read only): int32 1 | legacy entry (312 bytes) | int32 number 1 | int32 number 2 |
//   double easting | northing | value 1 | value 2 | value 5 | latitude | longitude
//
// Ring record (one slot of a ring block):
//   0 int32 type code | 4 int32 version | 8 int32 data id | 12 reserved | 16 TimeRecord (16) |
//  32 uint32 length of the archived object | 36 reserved | 40 the object (byte-archive form)
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CObject.h"
#include "online/CBlockIterator.h"
#include "online/GenericEventData.h"

class CIpcBlockBuffer;

namespace Kve::Event {

class CFiredEvent : public Kve::Tovra::Data::TovraData, public CObject {
 public:
  static constexpr std::size_t kLegacyEntrySize = 312;

  void serialize_to(Kve::IArchive& archive, unsigned version = 0) const override;
  void serialize_from(Kve::IArchive& archive) override;
  void Clear() override { *this = CFiredEvent(); }
  CKVETime GetTime() const override { return m_GenEventEntry.GetTime(); }
  std::int32_t GetTypeCode() const override { return 333; }
  std::int32_t GetVersion() const override { return 2; }
  std::int32_t GetDataId() const override { return m_GenEventEntry.GetDataId(); }
  std::int32_t GetEventId() const { return m_GenEventEntry.GetEventId(); }
  // The class-library archive runs the byte-archive form.
  void Serialize(CArchive& archive) override;
  bool operator==(const CFiredEvent& o) const;

  Kve::Tovra::Data::GenericEventData m_GenEventEntry;
  std::int32_t Number1 = 0;
  std::int32_t Number2 = 0;
  double Easting = 0;
  double Northing = 0;
  double Value1 = 0;
  double Latitude = 0;
  double Longitude = 0;
  double Value2 = 0;
  double Value3 = 0;
  double Value4 = 0;
  double Value5 = 0;
};

// The 312-byte event entry of version-1 fired events into event data.
void ConvertLegacyEventEntry(const std::uint8_t* entry, Kve::Tovra::Data::GenericEventData& data);

// The ring record of `object` appended to ring block `block` (from 1) of a
// buffer this process holds locked. False when the block is missing or no
// ring, or the object cannot be archived.
bool WriteRingObject(const Kve::Tovra::Data::TovraData& object, CIpcBlockBuffer& buffer, int block);
// Reads the object of record `item` (from 1) of ring block `block`. False
// when the lock is not held, the block is missing, no ring, its records are
// shorter than 40 bytes, the item is outside the valid records, or the
// object cannot be read from the record.
bool ReadRingObject(Kve::Tovra::Data::TovraData& object, CIpcBlockBuffer& buffer, int block, int item);

class CFiredEventReader {
 public:
  CFiredEventReader();
  ~CFiredEventReader();
  bool Open(const std::string& name);
  void Close();
  // The fired events written since the previous look, oldest first.
  std::vector<CFiredEvent> ReadNew();

 private:
  Kve::IpcRing::CBlockState m_state{};
  std::unique_ptr<CIpcBlockBuffer> m_buffer;
};

}  // namespace Kve::Event
