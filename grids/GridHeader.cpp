/*
 * Converts the grid's header between memory and its little-endian form on disk: a file header with
 * five directory entries, a geometry block right behind it, and an extension block found through
 * the geometry block's next offset. Read decodes and checks these in that order and answers false
 * on damage or a file error, while Write lets file errors through as exceptions. An
 * extensionOffset of 0 means that no extension block exists yet, and the first Write then appends
 * one. A separate probe finds only the format number of a file.
 */
#include "grids/GridHeader.h"

#include "core/LittleEndian.h"
#include "grids/GridFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using Kve::GetLE;
using Kve::PutLE;
using namespace GridFormat;

// Fills 32 bytes: two 8-byte links, then four 4-byte integers. The payload of the geometry and
// extension blocks therefore starts at offset 32.
void GridBlockHeader::Encode(unsigned char* out) const
{
    PutLE(out, 0, next);
    PutLE(out, 8, previous);
    PutLE(out, 16, type);
    PutLE(out, 20, format);
    PutLE(out, 24, size);
    PutLE(out, 28, reserved);
}

GridBlockHeader GridBlockHeader::Decode(const unsigned char* in)
{
    GridBlockHeader h;
    h.next = GetLE<std::int64_t>(in, 0);
    h.previous = GetLE<std::int64_t>(in, 8);
    h.type = GetLE<std::int32_t>(in, 16);
    h.format = GetLE<std::int32_t>(in, 20);
    h.size = GetLE<std::int32_t>(in, 24);
    h.reserved = GetLE<std::int32_t>(in, 28);
    return h;
}

namespace
{
// Indexed by directory entry; Init stores the same index as the entry's type.
constexpr std::int32_t kEntryFormats[5] = {kGeometry, kPartition, kLayer, kPartition, kUnused};
}

// The state of a new, empty grid: only the geometry entry is in use, and the tile extent is the
// single tile at kTileCentre.
void CKVEGridHeader::Init()
{
    fileFormat = kFile;
    for (int i = 0; i < 5; ++i)
        entries[i] = GridDirectoryEntry{0, i, kEntryFormats[i], 0, 0};
    entries[0].count = 1;
    entries[0].first = kGeometryOffset;
    extensionOffset = 0;
    originX = originY = 0;
    binSize = 1.0;
    cellMode = 0;
    minTileColumn = maxTileColumn = minTileRow = maxTileRow = kTileCentre;
    extensionPrevious = kGeometryOffset;
    originSet = 0;
    tileWidth = 1.0;
}

namespace
{
void EncodeFileHeader(const CKVEGridHeader& h, unsigned char* out)
{
    // Bytes 12 to 15 of each entry are never set below, so clearing first keeps stack contents out
    // of the file.
    std::memset(out, 0, kFileHeaderSize);
    PutLE(out, 0, h.fileFormat);
    PutLE<std::int32_t>(out, 4, 5);
    for (int i = 0; i < 5; ++i)
    {
        // Entries are 32 bytes each behind an 8-byte prefix, so entry 3 starts at 8 + 32 * 3 =
        // 104.
        unsigned char* e = out + 8 + 32 * i;
        PutLE(e, 0, h.entries[i].count);
        PutLE(e, 4, h.entries[i].type);
        PutLE(e, 8, h.entries[i].format);
        PutLE(e, 16, h.entries[i].first);
        PutLE(e, 24, h.entries[i].last);
    }
}

void DecodeFileHeader(CKVEGridHeader& h, const unsigned char* in)
{
    h.fileFormat = GetLE<std::int32_t>(in, 0);
    for (int i = 0; i < 5; ++i)
    {
        const unsigned char* e = in + 8 + 32 * i;
        h.entries[i].count = GetLE<std::int32_t>(e, 0);
        h.entries[i].type = GetLE<std::int32_t>(e, 4);
        h.entries[i].format = GetLE<std::int32_t>(e, 8);
        h.entries[i].first = GetLE<std::int64_t>(e, 16);
        h.entries[i].last = GetLE<std::int64_t>(e, 24);
    }
}

// The link to the extension block is part of these bytes, so the block must be encoded again
// whenever extensionOffset changes.
void EncodeGeometry(const CKVEGridHeader& h, unsigned char* out)
{
    std::memset(out, 0, kGeometrySize);
    GridBlockHeader{h.extensionOffset, 0, kTypeGeometry, kGeometry, kGeometrySize, 0}.Encode(out);
    PutLE(out, 32, h.originX);
    PutLE(out, 40, h.originY);
    PutLE(out, 48, h.binSize);
    PutLE(out, 56, h.cellMode);
    PutLE(out, 60, h.minTileColumn);
    PutLE(out, 64, h.maxTileColumn);
    PutLE(out, 68, h.minTileRow);
    PutLE(out, 72, h.maxTileRow);
}

void DecodeGeometry(CKVEGridHeader& h, const unsigned char* in)
{
    h.extensionOffset = GetLE<std::int64_t>(in, 0);
    h.originX = GetLE<double>(in, 32);
    h.originY = GetLE<double>(in, 40);
    h.binSize = GetLE<double>(in, 48);
    h.cellMode = GetLE<std::int32_t>(in, 56);
    h.minTileColumn = GetLE<std::int32_t>(in, 60);
    h.maxTileColumn = GetLE<std::int32_t>(in, 64);
    h.minTileRow = GetLE<std::int32_t>(in, 68);
    h.maxTileRow = GetLE<std::int32_t>(in, 72);
}

std::string FormatNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Every writer keeps the tile extent among the tile numbers 0..65535 and
// the bin size positive; other values are damage, and would overflow the
// tile arithmetic of every reader.
bool PlausibleGeometry(const CKVEGridHeader& h)
{
    auto tile = [](std::int32_t t) { return t >= 0 && t <= 65535; };
    return tile(h.minTileColumn) && tile(h.maxTileColumn) && tile(h.minTileRow) &&
           tile(h.maxTileRow) && h.GeometryProblem().empty();
}

void EncodeExtension(const CKVEGridHeader& h, unsigned char* out)
{
    std::memset(out, 0, kExtensionSize);
    GridBlockHeader{0, h.extensionPrevious, kTypeGeometry, kExtension, kExtensionSize, 0}.Encode(out);
    PutLE(out, 32, h.originSet);
}
} // namespace

std::string CKVEGridHeader::GridGeometryProblem(double binSize, double originX, double originY)
{
    // isnormal refuses zero, infinities, NaN and also subnormal sizes such as 1e-310, leaving only
    // the sign to test.
    if (!std::isnormal(binSize) || binSize <= 0)
        return "the bin size " + FormatNumber(binSize) + " is not a positive number";
    if (!std::isfinite(originX) || !std::isfinite(originY))
        return "the origin (" + FormatNumber(originX) + ", " + FormatNumber(originY) + ") is not finite";
    return {};
}

// Fields are overwritten as decoding goes on, so after false the object may hold a mixture of old
// and new values and shouldn't be used as a header.
bool CKVEGridHeader::Read(CKVEGridFile& file)
{
    try
    {
        unsigned char head[kFileHeaderSize], geometry[kGeometrySize];
        file.SeekToStart();
        // The second read carries on where the first stopped, which relies on the geometry block
        // following the file header without a gap.
        if (file.File().Read(head, sizeof head) != sizeof head ||
            file.File().Read(geometry, sizeof geometry) != sizeof geometry)
            return false;
        const GridBlockHeader g = GridBlockHeader::Decode(geometry);
        if (g.type != kTypeGeometry || g.format != kGeometry)
            return false;
        DecodeFileHeader(*this, head);
        DecodeGeometry(*this, geometry);
        if (!PlausibleGeometry(*this))
            return false;
        if (extensionOffset == 0)
        {
            extensionPrevious = kGeometryOffset;
            // Without an extension block the flag isn't stored, so it is inferred: a grid that
            // already has a partition counts as having its origin set.
            originSet = Partitions().count >= 1 ? 1 : 0;
        }
        else
        {
            unsigned char ext[kExtensionSize];
            if (file.Seek(extensionOffset, 0, true) < 0 ||
                file.File().Read(ext, sizeof ext) != sizeof ext)
                return false;
            const GridBlockHeader e = GridBlockHeader::Decode(ext);
            if (e.type != kTypeGeometry || e.format != kExtension)
                return false;
            extensionPrevious = e.previous;
            originSet = GetLE<std::int32_t>(ext, 32);
        }
        // Derived rather than stored: a tile is 32 bins wide, so a bin size of 0.5 gives 16.
        tileWidth = 32 * binSize;
        return fileFormat == kFile;
    }
    catch (const CFileException&)
    {
        return false;
    }
}

void CKVEGridHeader::Write(CKVEGridFile& file)
{
    fileFormat = kFile;
    unsigned char head[kFileHeaderSize], geometry[kGeometrySize], ext[kExtensionSize];
    EncodeFileHeader(*this, head);
    EncodeGeometry(*this, geometry);
    // Both blocks are written before the end of the file is looked up, so that in a new file the
    // extension lands behind them and not on top of them.
    file.SeekToStart();
    file.File().Write(head, sizeof head);
    file.File().Write(geometry, sizeof geometry);
    if (extensionOffset == 0)
    {
        // SeekToEnd gives a position in the whole file, while stored offsets count from the
        // window's base. With base 4096 and the end at 5000, 904 is stored. Later calls find the
        // offset set and rewrite the extension in place.
        extensionOffset = file.File().SeekToEnd() - file.Base();
        // The copy written above still has 0 as its next link; without this second pass Read would
        // never find the extension.
        EncodeGeometry(*this, geometry);
        file.Seek(kGeometryOffset, 0, true);
        file.File().Write(geometry, sizeof geometry);
        extensionPrevious = kGeometryOffset;
    }
    EncodeExtension(*this, ext);
    file.Seek(extensionOffset, 0, true);
    file.File().Write(ext, sizeof ext);
}

// Opens with read and write sharing and so takes no lock, which lets it examine a file that a
// writer holds. Failure to open, fewer than 4 bytes, a read error or an unknown start all give -1.
int GetGridFileFormatNumber(const std::string& path)
{
    CWinFile64 file;
    if (!file.Open(path, GridAccess::Read, GridShare::ReadWrite, GridDisposition::OpenExisting))
        return -1;
    try
    {
        // Zeroed so that a file of 4 to 15 bytes leaves no undefined bytes for the text test.
        unsigned char head[16] = {};
        if (file.Read(head, sizeof head) < 4)
            return -1;
        const auto number = GetLE<std::int32_t>(head, 0);
        if (number == kFile || number == 20030826 || number == 20030507 || number == 20030204)
            return number;
        // The 16 bytes need not contain a terminator, so strnlen bounds the text, leaving at most
        // 8 characters after the prefix. "BinGrid:12" gives 12, and a prefix without digits gives
        // 0.
        const std::string text(reinterpret_cast<const char*>(head), strnlen(reinterpret_cast<const char*>(head), 16));
        if (text.compare(0, 8, "BinGrid:") == 0)
            return std::atoi(text.c_str() + 8);
    }
    catch (const CFileException&)
    {
    }
    return -1;
}
