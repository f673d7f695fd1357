#pragma once
// The first three blocks of a layered grid file and the layout shared by
// its blocks. All numbers little-endian, no padding.
//
// Common block header (32 bytes; partition blocks add 8 more):
//   0 int64 next   8 int64 previous   16 int32 type   20 int32 format number
//   24 int32 size  28 int32 reserved
//
// File header (168 bytes at 0): int32 format 20031124, int32 entry count 5,
//   five directory entries of 32 bytes:
//   0 int32 count  4 int32 type (= index)  8 int32 format number
//   12 int32 reserved  16 int64 first block  24 int64 last block
//   entry 0 geometry (20030828), 1 directory blocks (20031125),
//   2 layer records (20030827), 3 partition blocks (20031125), 4 unused (20030820)
//
// Geometry block (80 bytes at 168, type 0, 20030828): header with next =
//   offset of the extension block; 32 double origin X, 40 double origin Y,
//   48 double level-0 bin size, 56 int32 cell mode (1 geographic),
//   60/64 int32 lowest/highest tile column, 68/72 lowest/highest tile row,
//   76 reserved.
//
// Extension block (160 bytes, type 0, 20031008): header with previous =
//   168; 32 int32 origin-set flag, 36 int32 0, 40 120 zero bytes.
//
// Layer record (136 bytes, type 2, 20030827): header, 32 char[64] name,
//   96 int16 value, 98 reserved, 100 int32 field count, 104 uint8[32] fields.
// Directory block (18032 bytes, type 1, 20031125): header, 1000 records of
//   18 bytes: 0 int32 T, 4 int32 U, 8 uint8 level, 9 uint8 layer,
//   10 int64 block offset.
// Partition block (40 + 1024 L bytes, type 3, 20031125): header, 32 uint8
//   data-written flag, 33 7 reserved, 40 bins (bin c, r at c + 32 r).

#include <cstdint>
#include <string>

class CKVEGridFile;

namespace GridFormat
{
inline constexpr std::int32_t kFile = 20031124;
inline constexpr std::int32_t kGeometry = 20030828;
inline constexpr std::int32_t kExtension = 20031008;
inline constexpr std::int32_t kLayer = 20030827;
inline constexpr std::int32_t kPartition = 20031125;
inline constexpr std::int32_t kUnused = 20030820;

inline constexpr int kFileHeaderSize = 168;
inline constexpr int kGeometryOffset = 168;
inline constexpr int kGeometrySize = 80;
inline constexpr int kExtensionSize = 160;
inline constexpr int kBlockHeaderSize = 32;
inline constexpr int kPartitionHeaderSize = 40;
inline constexpr int kLayerRecordSize = 136;
inline constexpr int kDirectoryRecordSize = 18;
inline constexpr int kDirectoryRecords = 1000;
inline constexpr int kDirectoryBlockSize = 32 + 18 * 1000;

inline constexpr int kTypeGeometry = 0;
inline constexpr int kTypeDirectory = 1;
inline constexpr int kTypeLayer = 2;
inline constexpr int kTypePartition = 3;

inline constexpr std::int32_t kTileCentre = 32768;
} // namespace GridFormat

/// The common 32-byte block header.
struct GridBlockHeader
{
    std::int64_t next = 0;
    std::int64_t previous = 0;
    std::int32_t type = 0;
    std::int32_t format = 0;
    std::int32_t size = 0;
    std::int32_t reserved = 0;

    void Encode(unsigned char* out) const;
    static GridBlockHeader Decode(const unsigned char* in);
};

struct GridDirectoryEntry
{
    std::int32_t count = 0;
    std::int32_t type = 0;
    std::int32_t format = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
};

/// In-memory image of the file header, geometry block and extension block,
/// and the tile width (32 level-0 bins), which is not stored.
struct CKVEGridHeader
{
    std::int32_t fileFormat = GridFormat::kFile;
    GridDirectoryEntry entries[5];

    std::int64_t extensionOffset = 0; // the geometry block's next field
    double originX = 0;
    double originY = 0;
    double binSize = 1.0;
    std::int32_t cellMode = 0;
    std::int32_t minTileColumn = GridFormat::kTileCentre;
    std::int32_t maxTileColumn = GridFormat::kTileCentre;
    std::int32_t minTileRow = GridFormat::kTileCentre;
    std::int32_t maxTileRow = GridFormat::kTileCentre;

    std::int64_t extensionPrevious = GridFormat::kGeometryOffset;
    std::int32_t originSet = 0;

    double tileWidth = 1.0;

    CKVEGridHeader() { Init(); }
    void Init();
    /// False on a wrong block or format number or any file error.
    bool Read(CKVEGridFile& file);
    /// File errors pass to the caller as CFileException.
    void Write(CKVEGridFile& file);
    /// Why `Read` would refuse this bin size and origin ("" when it would
    /// not): the writer refuses the same values with the same text, so no
    /// grid is written that cannot be opened again.
    std::string GeometryProblem() const { return GridGeometryProblem(binSize, originX, originY); }
    static std::string GridGeometryProblem(double binSize, double originX, double originY);

    GridDirectoryEntry& Geometry() { return entries[0]; }
    GridDirectoryEntry& Directory() { return entries[1]; }
    GridDirectoryEntry& Layers() { return entries[2]; }
    GridDirectoryEntry& Partitions() { return entries[3]; }
    const GridDirectoryEntry& Layers() const { return entries[2]; }
    const GridDirectoryEntry& Partitions() const { return entries[3]; }
};

/// The format number of a grid file: 20031124 and the older numbers
/// 20030826, 20030507, 20030204 as found, the number after "BinGrid:" of
/// the oldest text form, or -1.
int GetGridFileFormatNumber(const std::string& path);
