#pragma once
// One partition of a layered grid in memory: a tile of 32 x 32 bins of one
// layer at one level, bound to its partition block. Described as soon as
// the directory is read; its bins load when it is opened and are written
// back by Flush (and so by Close).
//
// Descriptor (56 bytes; also the head of the stream form):
//   0 int32 T  4 int32 U  8 int32 level  12 int32 layer
//   16 double lowest X  24 lowest Y  32 highest X  40 highest Y
//   48 float bin size  52 int32 record length L

#include "grids/GridFile.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

class CRealPolygon;

struct GridPartitionDescriptor
{
    std::int32_t tileColumn = 0;
    std::int32_t tileRow = 0;
    std::int32_t level = 0;
    std::int32_t layer = 0;
    double lowestX = 0, lowestY = 0, highestX = 0, highestY = 0;
    float binSize = 0;
    std::int32_t recordLength = 0;

    static constexpr int kSize = 56;
    void Encode(unsigned char* out) const;
    static GridPartitionDescriptor Decode(const unsigned char* in);
};

class CKVEGridPartition
{
public:
    CKVEGridPartition(const GridPartitionDescriptor& descriptor, std::int64_t blockOffset,
                      bool readOnly);
    CKVEGridPartition(CKVEGridPartition&&) = default;
    CKVEGridPartition& operator=(CKVEGridPartition&&) = default;

    /// Opens a window on the block and loads (or, with `clear`, zeroes) the bins.
    bool Open(const CKVEGridFile& gridFile, bool clear);
    bool IsOpen() const { return m_window && m_window->IsOpen(); }
    bool HasBins() const { return !m_bins.empty(); }

    bool GetBinRecord(int c, int r, unsigned char* out) const;
    bool GetBinRecords(int c, int r, unsigned char* out, int n) const;
    bool SetBinRecord(int c, int r, const unsigned char* record);
    bool SetBinRecords(int c, int r, const unsigned char* records, int n);
    bool GetBinRecordAtPoint(double x, double y, unsigned char* out) const;
    /// The bin column of x (row of y) that GetBinRecordAtPoint reads, or -1
    /// where it reads none.
    int ColumnAt(double x) const;
    int RowAt(double y) const;

    void Flush();
    void Close();
    void ReloadBins();
    void WriteHeaderImage();

    const GridPartitionDescriptor& Descriptor() const { return m_descriptor; }
    std::int64_t BlockOffset() const { return m_blockOffset; }
    bool IsDirty() const { return m_dirty; }
    bool DataWritten() const { return m_header[32] != 0; }
    const std::vector<unsigned char>& Bins() const { return m_bins; }

    /// The tile's corners as (x, y): top-left, top-right, bottom-right, bottom-left.
    std::vector<std::pair<double, double>> Corners() const;

    /// Takes over bins read from a stream (no window).
    void AdoptBins(std::vector<unsigned char> bins) { m_bins = std::move(bins); m_loaded = true; }

private:
    bool OpenWindow(const CKVEGridFile& gridFile, bool clear);
    bool ValidCell(int c, int r) const { return c >= 0 && c <= 31 && r >= 0 && r <= 31; }
    void ReportMissingBins(const char* operation) const;

    unsigned char m_header[40] = {};
    GridPartitionDescriptor m_descriptor;
    std::unique_ptr<CKVEGridFile> m_window;
    std::int64_t m_blockOffset = 0;
    bool m_readOnly = false;
    bool m_dirty = false;
    std::vector<unsigned char> m_bins;
    bool m_loaded = false;
};

/// Stream form: the descriptor, then the 1024 x L bytes of bins. A partition
/// whose bins are not in memory (closed, or evicted by the cache) is
/// refused: false, and nothing is written, since a descriptor without its
/// bins would make the rest of the stream unreadable.
bool WritePartition(std::ostream& stream, const CKVEGridPartition& partition);
/// The same for a partition of the open grid file `gridFile`: a closed
/// partition is opened to read its bins, and closed again once written.
bool WritePartition(std::ostream& stream, CKVEGridPartition& partition, const CKVEGridFile& gridFile);
/// Reads partitions until the stream ends; false on a stream failure or
/// when no partition was read.
bool ReadPartitions(std::istream& stream, std::vector<CKVEGridPartition>& list);
