#pragma once
// Variable-length data kept in the header list as blobs: one record 269
// (id, chunk count, total length) and chunk records 270 of 2048 data bytes.
// A blob holds a byte-vector archive stream: counted type text, int32
// length, content. Vessel outlines (record 268 links an object to its
// blob) and the coordinate-system text (record 272) are stored this way.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CHdrList;

using ShapePoint = std::array<std::uint8_t, 28>;

inline constexpr const char* kVesselShapeType = "application/vnd.kve.vessel_shape";
inline constexpr const char* kWkt1Type = "application/vnd.kve.wkt1";

std::int32_t NextFreeBlobId(const CHdrList& header);
// Empty outputs when the blob is missing or a chunk is; a stream that ends
// early leaves what was read.
void ReadBlob(const CHdrList& header, std::int32_t id, std::string& type, std::vector<std::uint8_t>& content);
void WriteBlob(CHdrList& header, std::int32_t id, const std::string& type,
               const std::vector<std::uint8_t>& content);
void RemoveBlob(CHdrList& header, std::int32_t id);

// Object id below 0: the first object.
void GetObjectShape(const CHdrList& header, std::int32_t objectId, std::vector<ShapePoint>& points);
void SetObjectShape(CHdrList& header, std::int32_t objectId, const std::vector<ShapePoint>& points);

void GetWkt(const CHdrList& header, std::string& text, std::int32_t& blobId);
void SetWkt(CHdrList& header, const std::string& text, std::int32_t blobId);
