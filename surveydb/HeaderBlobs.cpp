/*
 * Stores variable-length data in the header list by packing it into an archive stream and cutting
 * the stream into fixed-size chunk records, and reads it back by joining the chunks in number
 * order. Object outlines and the coordinate-system text are built on this: a link record holds the
 * blob id, and a type text inside the blob is checked before its content is used. Outlines of
 * objects with a record 166 bypass blobs and sit in that record. Writing does not replace a blob
 * of the same id, so an update has to remove the old one first.
 */
#include "surveydb/HeaderBlobs.h"

#include <algorithm>
#include <cstring>

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "surveydb/CHdrList.h"

namespace {

constexpr std::int32_t kShapeRecord = 268;
constexpr std::int32_t kBlobRecord = 269;
constexpr std::int32_t kChunkRecord = 270;
constexpr std::int32_t kWktRecord = 272;
constexpr std::size_t kChunkBytes = 2048;
// The limit applies to points stored inside record 166; an outline kept in a blob is not cut.
constexpr std::size_t kMaxInlinePoints = 1000;

std::int32_t WordAt(const sHdrEntry& e, std::size_t at) { return FieldOrZero<std::int32_t>(e, at); }

// There is no bounds check: the vector must already be large enough for the value at this offset.
template <typename T>
void Put(std::vector<std::uint8_t>& r, std::size_t at, T v) {
  std::memcpy(r.data() + at, &v, sizeof v);
}

const sHdrEntry* FindWhere(const CHdrList& header, std::int32_t recordId, auto match) {
  for (const auto& e : header.Entries())
    if (e->nRecId == recordId && match(*e)) return e.get();
  return nullptr;
}

// A negative object id matches the first record of the kind.
sHdrEntry* FindObjectRecord(const CHdrList& header, std::int32_t recordId, std::int32_t objectId) {
  for (const auto& e : header.Entries())
    if (e->nRecId == recordId && (objectId < 0 || WordAt(*e, 40) == objectId)) return e.get();
  return nullptr;
}

// The word at 4 must be 1, which is what SetObjectShape writes when it creates the link.
sHdrEntry* FindShapeRecord(const CHdrList& header, std::int32_t objectId) {
  for (const auto& e : header.Entries())
    if (e->nRecId == kShapeRecord && WordAt(*e, 0) == objectId && WordAt(*e, 4) == 1)
      return e.get();
  return nullptr;
}

std::vector<std::uint8_t> ShapeContent(const std::vector<ShapePoint>& points) {
  // The content is a 4-byte point count followed by 28 bytes per point, so two points take 60
  // bytes.
  std::vector<std::uint8_t> content(4 + points.size() * 28);
  Put(content, 0, static_cast<std::int32_t>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) std::memcpy(content.data() + 4 + 28 * i, points[i].data(), 28);
  return content;
}

}  // namespace

std::int32_t NextFreeBlobId(const CHdrList& header) {
  // The lowest unused id is taken, so gaps are filled: with blobs 1, 2 and 4 the result is 3.
  std::int32_t id = 1;
  while (FindWhere(header, kBlobRecord, [&](const sHdrEntry& e) { return WordAt(e, 0) == id; })) ++id;
  return id;
}

void ReadBlob(const CHdrList& header, std::int32_t id, std::string& type, std::vector<std::uint8_t>& content) {
  type.clear();
  content.clear();
  const sHdrEntry* blob =
      FindWhere(header, kBlobRecord, [&](const sHdrEntry& e) { return WordAt(e, 0) == id; });
  if (!blob) return;
  // Chunks are looked up by number, so their order in the header list does not matter. The outputs
  // are filled only after the last one is found, which keeps them empty when a chunk is missing.
  const std::int32_t chunks = WordAt(*blob, 4);
  std::vector<char> bytes;
  for (std::int32_t n = 0; n < chunks; ++n) {
    const sHdrEntry* chunk = FindWhere(header, kChunkRecord, [&](const sHdrEntry& e) {
      return WordAt(e, 0) == id && WordAt(e, 4) == n;
    });
    if (!chunk) return;
    // A stored length outside 0 to 2048 is pulled into that range before it is used.
    const auto used = static_cast<std::size_t>(std::clamp<std::int32_t>(WordAt(*chunk, 8), 0, kChunkBytes));
    const auto* data = reinterpret_cast<const char*>(chunk->pData() + 12);
    bytes.insert(bytes.end(), data, data + std::min<std::size_t>(used, chunk->data.size() - 12));
  }
  // A stream that ends early throws, and the exception is swallowed here. The type may then be set
  // although the content is not complete, so callers check both.
  try {
    Kve::ByteVectorArchive archive(bytes);
    archive.ReadString(type);
    std::int32_t length = 0;
    archive.ReadInt32(length);
    // The archive refuses reads past its end; a length beyond the bytes
    // there is damage, not an allocation.
    if (length < 0 || static_cast<std::size_t>(length) > bytes.size()) return;
    content.resize(static_cast<std::size_t>(length));
    archive.ReadBytes(content.data(), content.size());
  } catch (const Kve::IArchiveException&) {
  }
}

void WriteBlob(CHdrList& header, std::int32_t id, const std::string& type,
               const std::vector<std::uint8_t>& content) {
  std::vector<char> bytes;
  Kve::ByteVectorArchive archive(bytes);
  archive.WriteString(type);
  archive.WriteInt32(static_cast<std::int32_t>(content.size()));
  archive.WriteBytes(content.data(), content.size());
  // The division rounds up: 2048 bytes need one chunk, 2049 need two.
  const std::size_t chunks = (bytes.size() + kChunkBytes - 1) / kChunkBytes;
  std::vector<std::uint8_t> blob(12, 0);
  Put(blob, 0, id);
  Put(blob, 4, static_cast<std::int32_t>(chunks));
  Put(blob, 8, static_cast<std::int32_t>(bytes.size()));
  header.AddRecord(kBlobRecord, 12, blob.data(), -1);
  for (std::size_t n = 0; n < chunks; ++n) {
    // The last chunk is written at full size as well, padded with zeros; the word at 8 tells how
    // many bytes count.
    std::vector<std::uint8_t> chunk(12 + kChunkBytes, 0);
    const std::size_t used = std::min(kChunkBytes, bytes.size() - n * kChunkBytes);
    Put(chunk, 0, id);
    Put(chunk, 4, static_cast<std::int32_t>(n));
    Put(chunk, 8, static_cast<std::int32_t>(used));
    std::memcpy(chunk.data() + 12, bytes.data() + n * kChunkBytes, used);
    header.AddRecord(kChunkRecord, static_cast<std::int32_t>(chunk.size()), chunk.data(), -1);
  }
}

void RemoveBlob(CHdrList& header, std::int32_t id) {
  header.RemoveRecordsByKey(kBlobRecord, id);
  header.RemoveRecordsByKey(kChunkRecord, id);
}

void GetObjectShape(const CHdrList& header, std::int32_t objectId, std::vector<ShapePoint>& points) {
  points.clear();
  // A record 166 settles the matter even when it holds no points: the blob is consulted only for
  // objects without one.
  if (const sHdrEntry* object = FindObjectRecord(header, 166, objectId)) {
    const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(WordAt(*object, 76), 0, kMaxInlinePoints));
    // The loop also ends where the record's data ends, so a count larger than the stored points
    // does no harm.
    for (std::size_t i = 0; i < n && 80 + 28 * (i + 1) <= object->data.size(); ++i) {
      ShapePoint p;
      std::memcpy(p.data(), object->pData() + 80 + 28 * i, 28);
      points.push_back(p);
    }
    return;
  }
  const sHdrEntry* shape = FindShapeRecord(header, objectId);
  if (!shape) return;
  std::string type;
  std::vector<std::uint8_t> content;
  ReadBlob(header, WordAt(*shape, 8), type, content);
  if (type != kVesselShapeType || content.size() < 4) return;
  std::int32_t n;
  std::memcpy(&n, content.data(), 4);
  // The count in the content is checked against the bytes present, point by point, so a short blob
  // gives fewer points.
  for (std::int32_t i = 0; i < n && 4 + 28 * static_cast<std::size_t>(i + 1) <= content.size(); ++i) {
    ShapePoint p;
    std::memcpy(p.data(), content.data() + 4 + 28 * i, 28);
    points.push_back(p);
  }
}

void SetObjectShape(CHdrList& header, std::int32_t objectId, const std::vector<ShapePoint>& points) {
  if (sHdrEntry* object = FindObjectRecord(header, 166, objectId)) {
    const std::size_t n = std::min(points.size(), kMaxInlinePoints);
    const auto count = static_cast<std::int32_t>(n);
    std::memcpy(object->pData() + 76, &count, 4);
    for (std::size_t i = 0; i < n; ++i) std::memcpy(object->pData() + 80 + 28 * i, points[i].data(), 28);
    return;
  }
  // A blob is written only for objects with a record 267; an unknown object id changes nothing.
  if (!FindObjectRecord(header, 267, objectId)) return;
  std::int32_t blobId;
  if (sHdrEntry* shape = FindShapeRecord(header, objectId)) {
    // The old id is reused, so the link in record 268 stays valid without being rewritten.
    blobId = WordAt(*shape, 8);
    RemoveBlob(header, blobId);
  } else {
    blobId = NextFreeBlobId(header);
    std::vector<std::uint8_t> record(400, 0);
    Put(record, 0, objectId);
    Put(record, 4, std::int32_t{1});
    Put(record, 8, blobId);
    Put(record, 288, std::int32_t{63});
    for (std::size_t at : {344u, 352u, 360u}) Put(record, at, 1.0);
    header.AddRecord(kShapeRecord, 400, record.data(), -1);
  }
  WriteBlob(header, blobId, kVesselShapeType, ShapeContent(points));
}

void GetWkt(const CHdrList& header, std::string& text, std::int32_t& blobId) {
  text.clear();
  // The id stays -1 unless the text was read completely, so callers can tell a missing text from
  // an empty one.
  blobId = -1;
  const sHdrEntry* wkt = FindWhere(header, kWktRecord, [](const sHdrEntry&) { return true; });
  if (!wkt) return;
  const std::int32_t id = WordAt(*wkt, 0);
  std::string type;
  std::vector<std::uint8_t> content;
  ReadBlob(header, id, type, content);
  if (type != kWkt1Type || content.size() < 4) return;
  std::int32_t length;
  std::memcpy(&length, content.data(), 4);
  // The length is compared with what follows its own 4 bytes, so the text cannot run past the
  // content.
  if (length < 0 || static_cast<std::size_t>(length) > content.size() - 4) return;
  text.assign(reinterpret_cast<const char*>(content.data() + 4), static_cast<std::size_t>(length));
  blobId = id;
}

void SetWkt(CHdrList& header, const std::string& text, std::int32_t blobId) {
  std::vector<std::uint8_t> content(4 + text.size());
  Put(content, 0, static_cast<std::int32_t>(text.size()));
  std::memcpy(content.data() + 4, text.data(), text.size());
  sHdrEntry* wkt = nullptr;
  for (const auto& e : header.Entries())
    if (e->nRecId == kWktRecord) {
      wkt = e.get();
      break;
    }
  if (wkt) {
    const std::int32_t old = WordAt(*wkt, 0);
    RemoveBlob(header, old);
    // An id of -1 keeps the current blob id. With any other id the link record is pointed at it,
    // after the blob under the old id has been removed.
    const std::int32_t id = blobId == -1 ? old : blobId;
    std::memcpy(wkt->pData(), &id, 4);
    WriteBlob(header, id, kWkt1Type, content);
    return;
  }
  const std::int32_t id = blobId == -1 ? NextFreeBlobId(header) : blobId;
  header.AddRecord(kWktRecord, 4, &id, -1);
  WriteBlob(header, id, kWkt1Type, content);
}
