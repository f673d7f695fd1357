/*
 * Keeps a copy of one raw record and hands out parts of it. The short Assign works out time and id
 * from the bytes and passes them to the long one, which stores everything. GetAs reads fixed or
 * indexed pieces as a table row per member describes them, while ReadObject deserialises what
 * follows the header.
 */
#include "online/QObsContainer.h"

#include <cstring>

#include "core/ByteVectorArchive.h"
#include "surveydb/RawRecordCodes.h"

namespace {

struct ReadOut {
  std::size_t needed;  // bytes the record must hold (36: more than this)
  std::size_t copied;
  bool zeroFill;
  // Indexed members: element offset = base + stride * i (+ skip * words),
  // count read at countAt (16-bit when countIs16).
  std::size_t base = 0, stride = 0;
  std::size_t countAt = 0;
  bool countIs16 = false;
  bool afterWords = false;  // member 24: elements follow the word array of member 23
};

// The member number is the index, hence the empty row 0. Member 21 needs 28 bytes and copies 152
// from 28 + 152 * index, with a 16-bit count at 20.
const ReadOut kReadOuts[37] = {
    {},
    {56, 56, true},  {56, 56, true},   {64, 64, true},   {128, 128, true}, {160, 160, true},
    {20, 20, true},  {256, 256, true}, {96, 96, true},   {120, 120, true}, {232, 232, true},
    {64, 64, true},  {80, 80, true},   {120, 120, true}, {20, 20, true},   {72, 72, true},
    {28, 28, true},  {240, 240, true}, {152, 152, true}, {32, 32, true},   {28, 28, true},
    {28, 152, true, 28, 152, 20, true},
    {112, 112, true},
    {112, 4, true, 112, 4, 52},
    {112, 36, true, 112, 36, 56, false, true},
    {80, 80, true},
    {80, 48, true, 80, 48, 76},
    {32, 32, false}, {104, 104, false}, {280, 280, false}, {20, 20, false}, {128, 128, false},
    {176, 176, false}, {56, 56, false},
    {60, 60, true},
    {60, 120, true, 60, 120, 52},
    {41, 40, true},
};

std::int32_t Int32At(const std::vector<std::uint8_t>& b, std::size_t offset) {
  std::int32_t v;
  // Copies the bytes, so the offset need not be aligned; the caller must make sure that offset + 4
  // lies within the vector.
  std::memcpy(&v, b.data() + offset, 4);
  return v;
}

}  // namespace

QObsContainer::QObsContainer(const void* bytes, std::int32_t length, std::int32_t kind, std::int32_t item) {
  Assign(bytes, length, kind, item);
}

void QObsContainer::Assign(const void* bytes, std::int32_t length, std::int32_t kind, std::int32_t item) {
  if (!bytes) return;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  const std::size_t n = length > 0 ? static_cast<std::size_t>(length) : 0;
  // The time is read from a zero-padded copy, so a short record never
  // makes the reader look past it.
  std::vector<std::uint8_t> padded(p, p + n);
  padded.resize(n + 512, 0);
  const CKVETime time = RawRecordTime(kind, padded.data());
  // The id is the int32 at 16 and so needs 20 bytes; a record of 19 gets id 0.
  const std::int32_t id = n >= 20 ? Int32At(padded, 16) : 0;
  Assign(bytes, length, time, time, id, kind, item);
}

void QObsContainer::Assign(const void* bytes, std::int32_t length, const CKVETime& time,
                           const CKVETime& secondTime, std::int32_t id, std::int32_t kind, std::int32_t item) {
  if (!bytes) return;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  m_id = id;
  m_kind = kind;
  m_item = item;
  m_time = time;
  m_secondTime = secondTime;
  // A length of zero or less leaves no bytes but still replaces id, kind and times, whereas a null
  // pointer changes nothing.
  m_bytes.assign(p, p + (length > 0 ? length : 0));
}

bool QObsContainer::ReadObject(Kve::ISerializable& object) const {
  if (m_bytes.size() <= kPayloadOffset) return false;
  const std::vector<char> bytes(m_bytes.begin(), m_bytes.end());
  try {
    Kve::ByteVectorArchive archive(bytes);
    // The header must be skipped first, since the object reads from the archive's current
    // position.
    archive.Consume(kPayloadOffset);
    object.serialize_from(archive);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

std::size_t QObsContainer::OutputSize(int member) {
  return member >= 1 && member <= 36 ? kReadOuts[member].copied : 0;
}

int QObsContainer::GetAs(int member, void* out, std::int32_t index) const {
  if (member < 1 || member > 36 || !out) return 0;
  const ReadOut& r = kReadOuts[member];
  auto fail = [&] {
    if (r.zeroFill) std::memset(out, 0, r.copied);
    return 0;
  };
  // For the indexed members this size also covers the count fields read below, such as the int32
  // at 76 of member 26, which needs 80 bytes.
  if (m_bytes.size() < r.needed) return fail();
  std::size_t offset = 0;
  if (r.stride != 0) {
    const std::int64_t count = r.countIs16 ? static_cast<std::int64_t>(m_bytes[r.countAt] | m_bytes[r.countAt + 1] << 8)
                                           : Int32At(m_bytes, r.countAt);
    if (index < 0 || index >= count) return fail();
    std::uint64_t base = r.base;
    if (r.afterWords) {
      const std::int32_t words = Int32At(m_bytes, 52);
      if (words < 0) return fail();
      // With 3 words and index 2, member 24 starts at 112 + 12 + 72 = 196 and needs 232 bytes. The
      // sum is 64-bit, so large counts cannot wrap it.
      base += 4ull * static_cast<std::uint64_t>(words);
    }
    const std::uint64_t at = base + r.stride * static_cast<std::uint64_t>(index);
    // The count is just what the record states; this test makes sure that the element lies within
    // the bytes held.
    if (at + r.copied > m_bytes.size()) return fail();
    offset = static_cast<std::size_t>(at);
  }
  std::memcpy(out, m_bytes.data() + offset, r.copied);
  return 1;
}
