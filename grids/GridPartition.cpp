#include "grids/GridPartition.h"

#include "core/Klog.h"
#include "core/LittleEndian.h"
#include "grids/GridHeader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <ostream>

using Kve::GetLE;
using Kve::PutLE;
using namespace GridFormat;

namespace
{
// Bin record lengths above this come from a damaged stream: the widest
// layout of twelve distinct fields is 48 bytes, and 32 listed fields 256.
constexpr std::int32_t kMaxRecordLength = 256;
// The data-written flag of a partition block header.
constexpr std::int64_t kDataWrittenOffset = 32;

// The bin of v along one axis of a partition from 0 to 32 (32 lies on the
// far edge of the tile, no bin either), or -1 outside.
int BinAlong(double v, double lowest, double highest, double size)
{
    if (v > highest || v - lowest < 0)
        return -1;
    // A bin size that is zero in single precision gives no bin at all.
    const double bin = std::floor((v - lowest) / size);
    return bin >= 0 && bin <= 32 ? static_cast<int>(bin) : -1;
}
} // namespace

void GridPartitionDescriptor::Encode(unsigned char* out) const
{
    PutLE(out, 0, tileColumn);
    PutLE(out, 4, tileRow);
    PutLE(out, 8, level);
    PutLE(out, 12, layer);
    PutLE(out, 16, lowestX);
    PutLE(out, 24, lowestY);
    PutLE(out, 32, highestX);
    PutLE(out, 40, highestY);
    PutLE(out, 48, binSize);
    PutLE(out, 52, recordLength);
}

GridPartitionDescriptor GridPartitionDescriptor::Decode(const unsigned char* in)
{
    GridPartitionDescriptor d;
    d.tileColumn = GetLE<std::int32_t>(in, 0);
    d.tileRow = GetLE<std::int32_t>(in, 4);
    d.level = GetLE<std::int32_t>(in, 8);
    d.layer = GetLE<std::int32_t>(in, 12);
    d.lowestX = GetLE<double>(in, 16);
    d.lowestY = GetLE<double>(in, 24);
    d.highestX = GetLE<double>(in, 32);
    d.highestY = GetLE<double>(in, 40);
    d.binSize = GetLE<float>(in, 48);
    d.recordLength = GetLE<std::int32_t>(in, 52);
    return d;
}

CKVEGridPartition::CKVEGridPartition(const GridPartitionDescriptor& descriptor,
                                     std::int64_t blockOffset, bool readOnly)
    : m_descriptor(descriptor), m_blockOffset(blockOffset), m_readOnly(readOnly)
{
    PutLE<std::int32_t>(m_header, 16, kTypePartition);
    PutLE<std::int32_t>(m_header, 20, kPartition);
}

bool CKVEGridPartition::Open(const CKVEGridFile& gridFile, bool clear)
{
    if (IsOpen())
        return true;
    if (!gridFile.IsOpen())
        return false;
    try
    {
        return OpenWindow(gridFile, clear);
    }
    catch (const CFileException&)
    {
        // The block offset comes from the directory: one that cannot be
        // sought or read is a damaged record, not a failure of the caller.
        m_bins.clear();
        m_window.reset();
        return false;
    }
}

bool CKVEGridPartition::OpenWindow(const CKVEGridFile& gridFile, bool clear)
{
    const std::int32_t length = m_descriptor.recordLength;
    const std::int64_t binsSize = 1024LL * length;
    m_window = gridFile.CreateWindow(m_blockOffset, true, kPartitionHeaderSize + binsSize);
    // A block that is not a partition block leaves the partition closed, so
    // that a later open tries again instead of finding a window without bins.
    // A block of another size belongs to a layer of another record length
    // (a damaged directory record): its bins would be read from, and later
    // written over, the blocks after it.
    if (m_window->SeekToStart() <= 0 || m_window->File().Read(m_header, 40) != 40 ||
        GridBlockHeader::Decode(m_header).type != kTypePartition ||
        GridBlockHeader::Decode(m_header).format != kPartition ||
        GridBlockHeader::Decode(m_header).size != kPartitionHeaderSize + binsSize)
    {
        m_window.reset();
        return false;
    }
    m_dirty = false;
    m_bins.assign(static_cast<std::size_t>(binsSize), 0);
    if (!clear)
    {
        // Bins that cannot be read in full fail the open: a partition that
        // held them would later flush zeros over good data.
        if (m_window->Seek(kPartitionHeaderSize, 0, true) <= 0 ||
            m_window->File().Read(m_bins.data(), m_bins.size()) != m_bins.size())
        {
            m_bins.clear();
            m_window.reset();
            return false;
        }
    }
    m_loaded = true;
    return true;
}

void CKVEGridPartition::ReportMissingBins(const char* operation) const
{
    // Logged rather than shown: grids are read on worker threads too.
    Klog::Write(Klog::Error,
                "CKVEGridPartition::%s has generated an error:\nPlease try  to import this file "
                "into a new grid, as this one seems to be corrupted.",
                operation);
}

bool CKVEGridPartition::GetBinRecord(int c, int r, unsigned char* out) const
{
    if (m_bins.empty())
    {
        ReportMissingBins("GetBinRecord");
        return false;
    }
    if (!ValidCell(c, r))
        return false;
    const std::size_t length = m_descriptor.recordLength;
    std::memcpy(out, m_bins.data() + (c + 32 * r) * length, length);
    return true;
}

bool CKVEGridPartition::GetBinRecords(int c, int r, unsigned char* out, int n) const
{
    if (m_bins.empty())
    {
        ReportMissingBins("GetBinRecords");
        return false;
    }
    if (!ValidCell(c, r) || n < 0 || c + 32 * r + n > 1024)
        return false;
    const std::size_t length = m_descriptor.recordLength;
    std::memcpy(out, m_bins.data() + (c + 32 * r) * length, n * length);
    return true;
}

bool CKVEGridPartition::SetBinRecord(int c, int r, const unsigned char* record)
{
    return SetBinRecords(c, r, record, 1);
}

bool CKVEGridPartition::SetBinRecords(int c, int r, const unsigned char* records, int n)
{
    if (m_readOnly || m_bins.empty() || !ValidCell(c, r) || n < 0)
        return false;
    const int count = std::min(n, 1024 - 32 * r - c);
    const std::size_t length = m_descriptor.recordLength;
    std::memcpy(m_bins.data() + (c + 32 * r) * length, records, count * length);
    m_dirty = true;
    return true;
}

int CKVEGridPartition::ColumnAt(double x) const
{
    const int c = BinAlong(x, m_descriptor.lowestX, m_descriptor.highestX, m_descriptor.binSize);
    return c <= 31 ? c : -1;
}

int CKVEGridPartition::RowAt(double y) const
{
    const int r = BinAlong(y, m_descriptor.lowestY, m_descriptor.highestY, m_descriptor.binSize);
    return r <= 31 ? r : -1;
}

bool CKVEGridPartition::GetBinRecordAtPoint(double x, double y, unsigned char* out) const
{
    const int c = BinAlong(x, m_descriptor.lowestX, m_descriptor.highestX, m_descriptor.binSize);
    const int r = BinAlong(y, m_descriptor.lowestY, m_descriptor.highestY, m_descriptor.binSize);
    if (c < 0 || r < 0)
        return false;
    return GetBinRecord(c, r, out);
}

void CKVEGridPartition::Flush()
{
    if (!IsOpen() || !m_dirty || m_readOnly)
        return;
    if (m_window->Seek(kPartitionHeaderSize, 0, true) <= 0)
        return;
    m_window->File().Write(m_bins.data(), m_bins.size());
    m_dirty = false;
    if (m_header[32] == 0)
    {
        // Only the flag byte: the header image read at open holds the "next" link of that
        // moment, and later appends have overwritten it in the file since.
        m_header[32] = 1;
        if (m_window->Seek(kDataWrittenOffset, 0, true) > 0)
            m_window->File().Write(&m_header[32], 1);
    }
}

void CKVEGridPartition::Close()
{
    if (m_window)
    {
        if (m_window->IsOpen())
        {
            Flush();
            m_window->File().Close();
        }
        m_window.reset();
    }
    m_bins.clear();
    m_bins.shrink_to_fit();
    m_loaded = false;
}

void CKVEGridPartition::ReloadBins()
{
    if (!IsOpen() || !m_readOnly || m_bins.empty())
        return;
    if (m_window->Seek(kPartitionHeaderSize, 0, true) > 0)
    {
        std::vector<unsigned char> fresh(m_bins.size());
        if (m_window->File().Read(fresh.data(), fresh.size()) > 0)
            m_bins.swap(fresh);
    }
    m_loaded = true;
}

void CKVEGridPartition::WriteHeaderImage()
{
    if (IsOpen() && !m_readOnly && m_window->SeekToStart() > 0)
        m_window->File().Write(m_header, 40);
}

std::vector<std::pair<double, double>> CKVEGridPartition::Corners() const
{
    const auto& d = m_descriptor;
    return {{d.lowestX, d.highestY}, {d.highestX, d.highestY}, {d.highestX, d.lowestY},
            {d.lowestX, d.lowestY}};
}

bool WritePartition(std::ostream& stream, const CKVEGridPartition& partition)
{
    const std::int32_t length = partition.Descriptor().recordLength;
    if (length <= 0 || partition.Bins().size() != 1024 * static_cast<std::size_t>(length))
        return false;
    unsigned char head[GridPartitionDescriptor::kSize];
    partition.Descriptor().Encode(head);
    stream.write(reinterpret_cast<const char*>(head), sizeof head);
    stream.write(reinterpret_cast<const char*>(partition.Bins().data()),
                 static_cast<std::streamsize>(partition.Bins().size()));
    return static_cast<bool>(stream);
}

bool WritePartition(std::ostream& stream, CKVEGridPartition& partition, const CKVEGridFile& gridFile)
{
    if (partition.HasBins())
        return WritePartition(stream, partition);
    const bool wasOpen = partition.IsOpen();
    if (!partition.Open(gridFile, false))
        return false;
    const bool written = WritePartition(stream, partition);
    if (!wasOpen)
        partition.Close();
    return written;
}

bool ReadPartitions(std::istream& stream, std::vector<CKVEGridPartition>& list)
{
    for (;;)
    {
        unsigned char head[GridPartitionDescriptor::kSize];
        stream.read(reinterpret_cast<char*>(head), sizeof head);
        if (stream.gcount() == 0 && stream.eof())
            break;
        if (stream.gcount() != static_cast<std::streamsize>(sizeof head))
            return false;
        const GridPartitionDescriptor d = GridPartitionDescriptor::Decode(head);
        // The length comes from the stream: check it before sizing anything.
        if (d.recordLength <= 0 || d.recordLength > kMaxRecordLength)
            return false;
        std::vector<unsigned char> bins(1024 * static_cast<std::size_t>(d.recordLength));
        stream.read(reinterpret_cast<char*>(bins.data()), static_cast<std::streamsize>(bins.size()));
        if (stream.gcount() != static_cast<std::streamsize>(bins.size()))
            return false;
        CKVEGridPartition p(d, 0, false);
        p.AdoptBins(std::move(bins));
        list.push_back(std::move(p));
    }
    return !list.empty();
}
