#pragma once
// A layered grid file opened for use: the file, the header image, one codec
// and one partition table per layer, and six partition caches (one per
// level) that keep the most recently used partitions open and close the
// rest, writing changed bins back.
//
// One writer and many readers: a grid opened for writing holds the file's
// writer lock; readers open read-only and follow the writer with Refresh.
// A grid object serves one thread at a time.

#include "grids/GridCodec.h"
#include "grids/GridFile.h"
#include "grids/GridHeader.h"
#include "grids/GridPartitionTable.h"

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CRealPolygon;
class CRealRectPosUp;

/// Receives the progress of a level rebuild; false cancels it.
class IGridRebuildProgress
{
public:
    virtual ~IGridRebuildProgress() = default;
    virtual bool Progress(double fraction, const std::string& message,
                          const std::string& detail) = 0;
};

/// One record of the partition directory.
struct GridDirectoryRecord
{
    std::int32_t tileColumn = 0;
    std::int32_t tileRow = 0;
    std::uint8_t level = 0;
    std::uint8_t layer = 0;
    std::int64_t blockOffset = 0;
};

class CKVEGrid
{
public:
    CKVEGrid();
    ~CKVEGrid();
    CKVEGrid(const CKVEGrid&) = delete;
    CKVEGrid& operator=(const CKVEGrid&) = delete;

    // Life.
    void Close(bool closeFile = true);
    /// Throws CFileException when the header cannot be written.
    bool Create(const std::string& name, double binSize, int cellMode, bool reuse = false);
    bool Open(const std::string& name, bool readOnly, bool keepFile = false);
    /// Why the last Open failed, naming the file; empty after a good open.
    const std::string& GetLastError() const { return m_lastError; }
    /// 0 failed or closed, 1 unchanged, 2 reloaded, 3 new partitions, 4 new layers.
    int Refresh();
    bool IsOpen() const { return m_file->IsOpen(); }
    void ResetState();
    bool ReopenFile();
    bool RecreateFile();
    bool IsReadOnly() const { return m_readOnly; }
    bool IsEmpty() const { return m_empty; }
    const std::string& GetName() const { return m_name; }

    // Header values.
    bool SetOrigin(double x, double y);
    bool SetOriginExact(double x, double y, bool snap);
    void GetOrigin(double& x, double& y) const;
    double GetXOffset() const;
    double ToGridX(double longitude) const;
    double FromGridX(double x) const;
    double GetCellSize() const { return m_header.binSize; }
    double GetLevelCellSize(int level) const { return m_header.binSize * LevelFactor(level); }
    int GetCellMode() const { return m_header.cellMode; }
    /// The origin meridian of geographic cells (cell mode 1), degrees; else 0.
    double GetLongitudeOrigin() const { return GetXOffset(); }
    int GetFormatNumber() const { return m_header.fileFormat; }
    bool IsCurrentFormat() const { return m_header.fileFormat == GridFormat::kFile; }
    bool IsOldFormat() const { return !IsCurrentFormat(); }
    double GetFileSize() const;
    bool IsOriginSet() const { return m_header.originSet != 0; }
    const CKVEGridHeader& Header() const { return m_header; }

    // Layers.
    int GetLayerCount() const { return m_header.Layers().count; }
    bool AddLayer(const std::string& name, const std::vector<std::int32_t>& fields);
    bool GetLayerName(int layer, std::string& name) const;
    bool GetLayerValue(int layer, std::int32_t& value) const;
    bool SetLayer(int layer, const std::string& name, std::int16_t value);
    const CKVEGridCodec& GetLayerCodec(int layer) const;
    std::int32_t GetRecordLength(int layer) const { return GetLayerCodec(layer).GetRecordLength(); }

    // Partitions, directory and cache.
    bool LoadPartitionDirectory(int firstRecord);
    bool AddPartitionRecord(GridDirectoryRecord& record);
    CKVEGridPartition* MakePartition(const GridDirectoryRecord& record);
    CKVEGridPartition* NewPartition(int layer, int level, int tileColumn, int tileRow);
    CKVEGridPartition* GetPartition(int layer, int level, int tileColumn, int tileRow);
    void TouchPartition(CKVEGridPartition* partition);
    void SetCacheProfile(int profile);
    void FlushCache();
    void TrimCache(const CRealPolygon& polygon);
    bool HasPartition(int layer, int level, int tileColumn, int tileRow) const;
    bool AnyLayerHasPartition(int level, int tileColumn, int tileRow) const;
    int GetPartitionCount(int layer, int level) const;
    bool GetPartitionDescriptor(int layer, int level, int tileColumn, int tileRow,
                                GridPartitionDescriptor& out) const;
    CKVEGridPartitionTable* Table(int layer);
    std::size_t CachedCount(int level) const { return m_caches[level].order.size(); }

    // Coordinates.
    double TileOffset(int level, int tile) const;
    static int SnapTile(int level, int tile);
    int TileNumber(int level, double v) const;
    int GetMinTileColumn(int level) const { return SnapTile(level, m_header.minTileColumn); }
    int GetMaxTileColumn(int level) const { return SnapTile(level, m_header.maxTileColumn); }
    int GetMinTileRow(int level) const { return SnapTile(level, m_header.minTileRow); }
    int GetMaxTileRow(int level) const { return SnapTile(level, m_header.maxTileRow); }
    bool IsTileInExtent(int level, int tileColumn, int tileRow) const;
    bool PointToTile(int level, double x, double y, int& tileColumn, int& tileRow) const;
    bool PointToTileUnclamped(int level, double x, double y, int& tileColumn, int& tileRow) const;
    /// PointToTileUnclamped along one axis: the tile column of x (row of y),
    /// false where it was clamped.
    bool TileColumnAt(int level, double x, int& tileColumn) const;
    bool TileRowAt(int level, double y, int& tileRow) const;
    bool PointToBin(int layer, int level, double x, double y, int& c, int& r) const;
    bool BinInTile(int level, double x, double y, int tileColumn, int tileRow, int& c,
                   int& r) const;
    void BinCentre(int level, int tileColumn, int tileRow, int c, int r, double& x,
                   double& y) const;
    void BinCorner(int level, int tileColumn, int tileRow, int c, int r, double& x,
                   double& y) const;
    void PositionToPoint(int level, int px, int py, double& x, double& y) const;
    void FractionToPoint(int level, double fx, double fy, double& x, double& y) const;
    void GetWorldRect(CRealRectPosUp& rect) const;
    void SnapRectToLevel(int level, CRealRectPosUp& rect) const;

    // Bins.
    bool GetBinRecordAtPoint(int layer, int level, double x, double y, unsigned char* out);
    bool GetBinRecord(int layer, int level, int tileColumn, int tileRow, int c, int r,
                      unsigned char* out);
    bool GetBinRecords(int layer, int level, int tileColumn, int tileRow, int c, int r,
                       unsigned char* out, int n);
    bool SetBinRecord(int layer, int level, int tileColumn, int tileRow, int c, int r,
                      const unsigned char* record);
    bool SetBinRecords(int layer, int level, int tileColumn, int tileRow, int c, int r,
                       const unsigned char* records, int n);

    /// Recomputes levels 1 to 5 of a layer inside an area (empty: all)
    /// from level 0; false when the sink cancelled.
    bool RebuildLevels(int layer, const CRealRectPosUp& area, IGridRebuildProgress& sink);

    const CKVEGridFile& File() const { return *m_file; }

private:
    struct LevelCache
    {
        std::list<CKVEGridPartition*> order; // most recently used first
        std::unordered_map<CKVEGridPartition*, std::list<CKVEGridPartition*>::iterator> places;
    };

    bool OpenFileAs(bool readOnly);
    bool LoadLayers();
    void ClearCaches();
    void WriteHeader() { m_header.Write(*m_file); }
    /// Appends `size` bytes at the end of the file; returns the offset.
    std::int64_t AppendBlock(const std::vector<unsigned char>& block);
    void LinkBlock(GridDirectoryEntry& entry, std::int64_t offset);
    void ZeroRecords(int layer, unsigned char* out, int n) const;

    std::unique_ptr<CKVEGridFile> m_file = std::make_unique<CKVEGridFile>();
    CKVEGridCodec m_defaultCodec;
    std::vector<CKVEGridCodec> m_codecs;
    CKVEGridHeader m_header;
    bool m_readOnly = false;
    bool m_empty = true;
    std::string m_name;
    std::string m_lastError;
    std::vector<std::unique_ptr<CKVEGridPartitionTable>> m_tables;
    // Block offsets claimed by the partitions of every layer: a damaged
    // directory must not let two partitions write one block.
    std::unordered_set<std::int64_t> m_claimedBlocks;
    LevelCache m_caches[6];
    int m_cacheLimits[6] = {512, 256, 128, 64, 48, 16};
};

/// T - T mod f(min(L, 5)) for both tile numbers.
void CoarseTile(int level, int tileColumn, int tileRow, int& coarseColumn, int& coarseRow);
void FineToCoarseBin(int fine, int coarse, int tileColumn, int tileRow, int c, int r, int& cc,
                     int& cr);
void CoarseToFineBin(int coarse, int fine, int tileColumn, int tileRow, int c, int r,
                     int& fineColumn, int& fineRow, int& fc, int& fr);
void PositionToPoint(int px, int py, double binSize, double& x, double& y);

/// Layer combination codes 11..20 from a value index (0..2) and an operation (1..4).
int CombineCode(int valueIndex, int operation);
void SplitCode(int selector, int code, int& valueIndex, int& operation);
double CombineValues(double p, double q, int operation);
bool IsDifferenceOperation(int operation);
