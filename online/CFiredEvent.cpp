/*
 * Carries fired events between archives, ring buffers and the polling reader. An event is archived
 * in version 2 form; version 1 data is still read, its fixed entry being converted to event data.
 * WriteRingObject puts a 40-byte header before the archived object and adds both as one ring
 * record, and ReadRingObject skips that header to decode the object again. Both need the buffer
 * locked by the caller. CFiredEventReader takes the lock itself and remembers the ring state of
 * its last look, so that ReadNew walks only the slots written since.
 */
#include "online/CFiredEvent.h"
#include "online/BufferDamage.h"

#include <cstring>

#include "core/ByteVectorArchive.h"
#include "core/CArchive.h"
#include "core/TimeRecord.h"
#include "core/TimeTexts.h"
#include "session/MFCArchiveWrapper.h"
#include "surveydb/CIpcBlockBuffer.h"

namespace Kve::Event {

namespace {

constexpr std::uint32_t kRingHeaderSize = 40;

// Copies the bytes out instead of casting the pointer, since an offset in a packed record need not
// be aligned for T.
template <class T>
T At(const std::uint8_t* p, std::size_t offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// A text that fills its whole field has no terminating zero, so the length is bounded by the
// width.
std::string TextAt(const std::uint8_t* p, std::size_t offset, std::size_t width) {
  const auto* begin = reinterpret_cast<const char*>(p + offset);
  return std::string(begin, strnlen(begin, width));
}

}  // namespace

void ConvertLegacyEventEntry(const std::uint8_t* e, Kve::Tovra::Data::GenericEventData& data) {
  data.Clear();
  data.EventId = At<std::int32_t>(e, 20);
  data.EventNumber = At<std::int32_t>(e, 24);
  data.ByteValue = At<std::int32_t>(e, 304);
  data.IntValue = At<std::int32_t>(e, 308);
  const std::int32_t flags = At<std::int32_t>(e, 248);
  const double a = At<double>(e, 256), b = At<double>(e, 264), c = At<double>(e, 272);
  // Bit 1 wins when both bits are set. Under bit 2 the first two coordinates are swapped: stored
  // a=10, b=20 becomes Position1=20, Position2=10. With neither bit the position stays as Clear
  // left it.
  if (flags & 1) {
    data.PositionKind = 1;
    data.Position1 = a;
    data.Position2 = b;
    data.Position3 = c;
  } else if (flags & 2) {
    data.PositionKind = 2;
    data.Position1 = b;
    data.Position2 = a;
    data.Position3 = c;
  }
  data.Value = At<float>(e, 252);
  data.Time = CKVETime::FromTimeRecord(TimeRecordFromSystemTime(At<SYSTEMTIME>(e, 0)));
  const std::string comment = TextAt(e, 48, 200), location = TextAt(e, 28, 8);
  if (!comment.empty()) data.SetTextProperty(100, comment, false);
  if (!location.empty()) data.SetTextProperty(104, location, false);
  const float length = At<float>(e, 36), width = At<float>(e, 40), height = At<float>(e, 44);
  // The three sizes go in together as soon as one differs from zero, so a length of 5 alone also
  // yields a width and a height of 0.
  if (length != 0 || width != 0 || height != 0) {
    data.SetNumberProperty(101, length, false);
    data.SetNumberProperty(102, width, false);
    data.SetNumberProperty(103, height, false);
  }
}

void CFiredEvent::serialize_to(Kve::IArchive& ar, unsigned) const {
  ar.WriteInt32(2).WriteInt32(Number1).WriteInt32(Number2);
  // The order is the archive form and must match the list in serialize_from; it differs from the
  // order in which the members are declared.
  for (double v : {Easting, Northing, Value1, Value2, Value3, Value4, Value5, Latitude, Longitude}) ar.WriteDouble(v);
  m_GenEventEntry.serialize_to(ar, 0);
}

void CFiredEvent::serialize_from(Kve::IArchive& ar) {
  std::int32_t version = 0;
  ar.ReadInt32(version);
  if (version == 2) {
    ar.ReadInt32(Number1);
    ar.ReadInt32(Number2);
    for (double* v : {&Easting, &Northing, &Value1, &Value2, &Value3, &Value4, &Value5, &Latitude, &Longitude})
      ar.ReadDouble(*v);
    m_GenEventEntry.serialize_from(ar);
    return;
  }
  if (version != 1) ar.ReportError(Kve::ArchiveErrorUnreadable, "FiredEvent");
  std::uint8_t entry[kLegacyEntrySize];
  ar.ReadBytes(entry, sizeof entry);
  ConvertLegacyEventEntry(entry, m_GenEventEntry);
  ar.ReadInt32(Number1);
  ar.ReadInt32(Number2);
  // Version 1 has seven doubles, without values 3 and 4; these are zeroed below so that a reused
  // object keeps no old ones.
  for (double* v : {&Easting, &Northing, &Value1, &Value2, &Value5, &Latitude, &Longitude}) ar.ReadDouble(*v);
  Value3 = Value4 = 0;
}

void CFiredEvent::Serialize(CArchive& archive) {
  Kve::MFCArchiveWrapper wrapper(archive);
  if (archive.IsLoading())
    serialize_from(wrapper);
  else
    serialize_to(wrapper, 0);
}

bool CFiredEvent::operator==(const CFiredEvent& o) const {
  return m_GenEventEntry == o.m_GenEventEntry && Number1 == o.Number1 && Number2 == o.Number2 &&
         Easting == o.Easting && Northing == o.Northing && Value1 == o.Value1 && Latitude == o.Latitude &&
         Longitude == o.Longitude && Value2 == o.Value2 && Value3 == o.Value3 && Value4 == o.Value4 &&
         Value5 == o.Value5;
}

bool WriteRingObject(const Kve::Tovra::Data::TovraData& object, CIpcBlockBuffer& buffer, int block) {
  auto& raw = buffer.Buffer();
  if (!raw.IsLocked() || block < 1 || block > raw.GetBlockCount()) return false;
  const auto index = static_cast<std::uint32_t>(block - 1);
  if (!raw.IsRingBlock(index)) return false;
  // The object is archived in full before the ring is touched, so a failure here adds no record.
  std::vector<char> bytes;
  try {
    Kve::ByteVectorArchive archive(bytes);
    object.serialize_to(archive, 0);
  } catch (const std::exception&) {
    return false;
  }
  // Zeroing first keeps the reserved bytes 12 to 15 and 36 to 39 at zero; the three words fill 0
  // to 11.
  std::uint8_t header[kRingHeaderSize] = {};
  const std::int32_t words[] = {object.GetTypeCode(), object.GetVersion(), object.GetDataId()};
  std::memcpy(header, words, sizeof words);
  const CKVETime time = object.GetTime();
  const TimeRecord record = time.ToTimeRecord();
  std::memcpy(header + 16, &record, sizeof record);
  const auto length = static_cast<std::uint32_t>(bytes.size());
  std::memcpy(header + 32, &length, sizeof length);
  try {
    raw.AddRingRecord(index, header, kRingHeaderSize, bytes.data(), length);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool ReadRingObject(Kve::Tovra::Data::TovraData& object, CIpcBlockBuffer& buffer, int block, int item) {
  auto& raw = buffer.Buffer();
  if (!raw.IsLocked() || block < 1 || block > raw.GetBlockCount()) return false;
  const auto index = static_cast<std::uint32_t>(block - 1);
  const std::uint32_t recordSize = raw.GetRecordSize(index);
  if (!raw.IsRingBlock(index) || recordSize < kRingHeaderSize) return false;
  // The count is checked against the capacity as well, so an item number beyond the slots is
  // refused even if the count claims it.
  if (item < 1 || static_cast<std::uint32_t>(item) > raw.GetRecordCount(index) ||
      static_cast<std::uint32_t>(item) > raw.GetRecordCapacity(index))
    return false;
  // The whole slot is copied out before decoding. The object's own archive form decides how much
  // of it is used; the length at offset 32 is not consulted.
  std::vector<char> bytes(recordSize);
  raw.ReadMapped(bytes.data(), raw.GetRecordData(index, static_cast<std::uint32_t>(item - 1)), recordSize);
  try {
    Kve::ByteVectorArchive archive(bytes);
    archive.Consume(kRingHeaderSize);
    object.serialize_from(archive);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

CFiredEventReader::CFiredEventReader() = default;
CFiredEventReader::~CFiredEventReader() = default;

bool CFiredEventReader::Open(const std::string& name) {
  // The old buffer goes first, so after a failed open the reader has none and ReadNew returns an
  // empty list. m_state is kept across Open and Close.
  m_buffer.reset();
  try {
    m_buffer = std::make_unique<CIpcBlockBuffer>(name, 0);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void CFiredEventReader::Close() { m_buffer.reset(); }

std::vector<CFiredEvent> CFiredEventReader::ReadNew() {
  std::vector<CFiredEvent> events;
  if (!m_buffer || !m_buffer->Lock()) return events;
  try {
    Kve::IpcRing::CBlockState current;
    // An unchanged state means nothing was written since the last look, and the walk is skipped.
    if (current.Read(*m_buffer, 1) && !(current == m_state)) {
      Kve::IpcRing::CBlockIterator it(m_state, current);
      // Slots count from 0 and items from 1, so slot 0 is read as item 1. A record that does not
      // decode is left out and the walk goes on.
      for (int slot = it.First(); slot != -1; slot = it.Next()) {
        CFiredEvent event;
        if (ReadRingObject(event, *m_buffer, 1, slot + 1)) events.push_back(std::move(event));
      }
      // Taken over only after the walk, because the iterator needs the old state to know where to
      // start.
      m_state = current;
    }
  } catch (const std::exception& error) {
    Kve::Online::ReportIfDamaged(error);
    // A block that vanished under us: nothing new this time.
  }
  m_buffer->Unlock();
  return events;
}

}  // namespace Kve::Event
