// The partition directory, making and finding partitions, and the caches.
#include "grids/CKVEGrid.h"

#include "core/LittleEndian.h"
#include "geometry/CRealPolygon.h"

#include <algorithm>
#include <cstring>

using Kve::GetLE;
using Kve::PutLE;
using namespace GridFormat;

namespace
{
// How many partitions each level may keep in its cache: a row per profile, a column per level from
// 0 to 5. Each row is half the one above it.
constexpr int kCacheProfiles[3][6] = {
    {512, 256, 128, 64, 48, 16}, {256, 128, 64, 32, 24, 8}, {128, 64, 32, 16, 12, 4}};

// Read field by field at fixed offsets, little-endian: the 64-bit offset starts at byte 10, where
// a struct laid over the bytes would have padding. EncodeRecord must keep the same offsets.
GridDirectoryRecord DecodeRecord(const unsigned char* in)
{
    GridDirectoryRecord r;
    r.tileColumn = GetLE<std::int32_t>(in, 0);
    r.tileRow = GetLE<std::int32_t>(in, 4);
    r.level = in[8];
    r.layer = in[9];
    r.blockOffset = GetLE<std::int64_t>(in, 10);
    return r;
}

void EncodeRecord(const GridDirectoryRecord& r, unsigned char* out)
{
    PutLE(out, 0, r.tileColumn);
    PutLE(out, 4, r.tileRow);
    out[8] = r.level;
    out[9] = r.layer;
    PutLE(out, 10, r.blockOffset);
}

// The same range that ClampTile keeps tile numbers in.
bool ValidTile(int t) { return t >= 0 && t <= 65535; }
} // namespace

// Makes the partitions of records `first` up to the count in the header. False is returned only
// for a `first` outside that range; a broken chain or a failed read ends the loading early with
// true, and the partitions made until then stay.
bool CKVEGrid::LoadPartitionDirectory(int first)
{
    const std::int32_t n = m_header.Partitions().count;
    if (first == n)
        return true;
    if (first > n || first < 0)
        return false;
    try
    {
        std::vector<unsigned char> block(kDirectoryBlockSize);
        // Besides reading the block it checks type and format, so an offset that leads to some
        // other block ends the loading instead of yielding wrong records.
        auto readBlock = [&](std::int64_t offset) {
            if (offset <= 0 || m_file->Seek(offset, 0, true) < 0 ||
                m_file->File().Read(block.data(), block.size()) != block.size())
                return false;
            const GridBlockHeader h = GridBlockHeader::Decode(block.data());
            return h.type == kTypeDirectory && h.format == kPartition;
        };
        std::int64_t offset = m_header.Directory().first;
        // Blocks that lie wholly before `first` are passed by reading just their headers, as only
        // the link to the next one is needed.
        for (int i = 0; i < first / kDirectoryRecords; ++i)
        {
            unsigned char head[kBlockHeaderSize];
            if (offset <= 0 || m_file->Seek(offset, 0, true) < 0 ||
                m_file->File().Read(head, sizeof head) != sizeof head)
                return true;
            const std::int64_t next = GridBlockHeader::Decode(head).next;
            if (next <= offset) // a chain must move forward
                return true;
            offset = next;
        }
        if (!readBlock(offset))
            return true;
        for (int k = first; k < n; ++k)
        {
            // The block that holds `first` is already in memory, hence k > first; a new block is
            // read when k reaches the start of the next one.
            if (k > first && k % kDirectoryRecords == 0)
            {
                const std::int64_t next = GridBlockHeader::Decode(block.data()).next;
                if (next <= offset || !readBlock(next))
                    return true;
                offset = next;
            }
            // Record 2345 sits in slot 345 of its block. The result is ignored on purpose of the
            // loop: a record that MakePartition refuses is skipped and the next one is tried.
            MakePartition(DecodeRecord(block.data() + 32 + kDirectoryRecordSize * (k % 1000)));
        }
    }
    catch (const CFileException&)
    {
    }
    // A read that threw an exception ends up here too.
    return true;
}

// Turns a directory record into a partition owned by the layer's table. The pointer returned does
// not own it, and null means that the record was refused. Nothing is read from the file here;
// GetPartition and NewPartition open the partition afterwards.
CKVEGridPartition* CKVEGrid::MakePartition(const GridDirectoryRecord& record)
{
    // Checked first because the level and layer are used below to work out sizes and to index
    // m_tables.
    if (!ValidTile(record.tileColumn) || !ValidTile(record.tileRow) || record.level > 5 ||
        record.layer >= m_tables.size())
        return nullptr;
    GridPartitionDescriptor d;
    d.tileColumn = record.tileColumn;
    d.tileRow = record.tileRow;
    d.level = record.level;
    d.layer = record.layer;
    d.binSize = static_cast<float>(GetLevelCellSize(record.level));
    const double x0 = m_header.cellMode == 1 ? 0 : m_header.originX;
    d.lowestX = TileOffset(record.level, record.tileColumn) + x0;
    d.lowestY = TileOffset(record.level, record.tileRow) + m_header.originY;
    // Taken from the descriptor's float bin size, so the high edges agree with that field; the
    // factor 32 adds no rounding in float.
    const float span = 32.0f * d.binSize;
    d.highestX = d.lowestX + span;
    d.highestY = d.lowestY + span;
    d.recordLength = GetRecordLength(record.layer);
    // A block already given to another partition belongs to that one: the
    // later record of a damaged directory is dropped like a repeated tile.
    if (m_claimedBlocks.count(record.blockOffset))
        return nullptr;
    auto partition = std::make_unique<CKVEGridPartition>(d, record.blockOffset, m_readOnly);
    CKVEGridPartition* raw = partition.get();
    // A tile's first partition wins; a refused one is dropped here rather
    // than handed out unowned.
    if (!m_tables[record.layer]->Add(partition))
        return nullptr;
    // Claimed only once the table has accepted the partition, so a refused record does not block
    // its offset for a later one.
    m_claimedBlocks.insert(record.blockOffset);
    return raw;
}

// Appends an empty partition to the file and enters it in the directory. It fills in
// record.blockOffset, which MakePartition needs next. The blocks come first and the header last.
bool CKVEGrid::AddPartitionRecord(GridDirectoryRecord& record)
{
    if (!m_file->IsOpen() || m_readOnly || !ValidTile(record.tileColumn) ||
        !ValidTile(record.tileRow))
        return false;
    try
    {
        // Read before the new partition is linked: the old count is the slot number of the new
        // record.
        const std::int32_t n = m_header.Partitions().count;
        // True for the very first partition and whenever the last directory block is full, so a
        // new directory block is needed before the record can be written.
        if (n % kDirectoryRecords == 0)
        {
            std::vector<unsigned char> block(kDirectoryBlockSize, 0);
            GridBlockHeader{0, m_header.Directory().last, kTypeDirectory, kPartition,
                            kDirectoryBlockSize, 0}
                .Encode(block.data());
            LinkBlock(m_header.Directory(), AppendBlock(block));
        }
        const std::int32_t length = GetRecordLength(record.layer);
        // A partition holds 32 * 32 = 1024 records of the layer's length after its header.
        const auto size = static_cast<std::int32_t>(kPartitionHeaderSize + 1024 * length);
        std::vector<unsigned char> partition(size, 0);
        GridBlockHeader{0, m_header.Partitions().last, kTypePartition, kPartition, size, 0}
            .Encode(partition.data());
        record.blockOffset = AppendBlock(partition);
        LinkBlock(m_header.Partitions(), record.blockOffset);

        unsigned char encoded[kDirectoryRecordSize];
        EncodeRecord(record, encoded);
        // With n = 1000 the record goes to slot 0 of the directory block just added.
        m_file->Seek(m_header.Directory().last + 32 + kDirectoryRecordSize * (n % 1000), 0, true);
        m_file->File().Write(encoded, sizeof encoded);

        // The extent is kept in tiles of level 0, which GetWorldRect scales by the base bin size;
        // coarser partitions do not widen it.
        if (record.level == 0)
        {
            CKVEGridHeader& h = m_header;
            // The new partition is already counted here, so 1 means the first one, and there is no
            // earlier extent to widen.
            if (h.Partitions().count == 1)
            {
                h.minTileColumn = h.maxTileColumn = record.tileColumn;
                h.minTileRow = h.maxTileRow = record.tileRow;
            }
            else
            {
                h.minTileColumn = std::min(h.minTileColumn, record.tileColumn);
                h.maxTileColumn = std::max(h.maxTileColumn, record.tileColumn);
                h.minTileRow = std::min(h.minTileRow, record.tileRow);
                h.maxTileRow = std::max(h.maxTileRow, record.tileRow);
            }
        }
        // Written after the blocks and the record, so that it does not point to something not yet
        // in the file.
        WriteHeader();
        return true;
    }
    catch (const CFileException&)
    {
        return false;
    }
}

// Writes the partition to the file, then builds it in memory and opens it. AddPartitionRecord has
// to come before MakePartition, as it sets the block offset that is still 0 in the record.
CKVEGridPartition* CKVEGrid::NewPartition(int layer, int level, int tileColumn, int tileRow)
{
    if (layer < 0 || layer >= GetLayerCount() || level < 0 || level > 5)
        return nullptr;
    GridDirectoryRecord record{tileColumn, tileRow, static_cast<std::uint8_t>(level),
                               static_cast<std::uint8_t>(layer), 0};
    if (!AddPartitionRecord(record))
        return nullptr;
    CKVEGridPartition* p = MakePartition(record);
    if (!p || !p->Open(*m_file, true))
        return nullptr;
    // Done only after a successful Open, so that the cache does not list a partition that failed
    // to open.
    TouchPartition(p);
    return p;
}

// Finds a partition and opens it, or gives null where the tile has none. It does not create one;
// SetBinRecords does that through NewPartition.
CKVEGridPartition* CKVEGrid::GetPartition(int layer, int level, int tileColumn, int tileRow)
{
    CKVEGridPartitionTable* table = Table(layer);
    if (!table || level < 0 || level > 5)
        return nullptr;
    // Runs of reads mostly stay in one tile, so the last partition is tried before the table is
    // searched. This shortcut also skips Open and leaves the order of the cache as it is.
    CKVEGridPartition* last = table->LastUsed(level);
    if (last && last->Descriptor().tileColumn == tileColumn &&
        last->Descriptor().tileRow == tileRow)
        return last;
    CKVEGridPartition* p = table->Find(level, tileColumn, tileRow);
    if (!p || !p->Open(*m_file, false))
        return nullptr;
    TouchPartition(p);
    return p;
}

// Puts the partition at the front of its level's cache and closes the longest untouched ones
// beyond the limit. The cache of a level is shared by all layers, while LastUsed is kept per layer
// and level.
void CKVEGrid::TouchPartition(CKVEGridPartition* p)
{
    const int level = p->Descriptor().level;
    CKVEGridPartitionTable* table = Table(p->Descriptor().layer);
    if (!table || level < 0 || level > 5)
        return;
    LevelCache& cache = m_caches[level];
    // splice moves the list node itself, so the iterator stored in `places` stays valid.
    if (auto it = cache.places.find(p); it != cache.places.end())
        cache.order.splice(cache.order.begin(), cache.order, it->second);
    else
        cache.places[p] = cache.order.insert(cache.order.begin(), p);
    // A loop, because SetCacheProfile may have lowered the limit by more than one. The partition
    // just touched is at the front and its limits are at least 4, so it is not the one closed.
    while (static_cast<int>(cache.order.size()) > m_cacheLimits[level])
    {
        CKVEGridPartition* old = cache.order.back();
        cache.order.pop_back();
        cache.places.erase(old);
        old->Close();
        // The partition closed may belong to another layer than the one touched, so its own table
        // is looked up.
        CKVEGridPartitionTable* oldTable = Table(old->Descriptor().layer);
        // Without this, GetPartition's shortcut would hand out a closed partition.
        if (oldTable && oldTable->LastUsed(level) == old)
            oldTable->LastUsed(level) = nullptr;
    }
    table->LastUsed(level) = p;
}

// An unknown profile counts as 0. Lowering the limits closes nothing at once; TouchPartition does
// so the next time it handles the level.
void CKVEGrid::SetCacheProfile(int profile)
{
    const int* limits = kCacheProfiles[(profile == 1 || profile == 2) ? profile : 0];
    std::copy(limits, limits + 6, m_cacheLimits);
}

// The partitions stay in the cache, in the same order.
void CKVEGrid::FlushCache()
{
    for (auto& cache : m_caches)
        for (CKVEGridPartition* p : cache.order)
            p->Flush();
}

void CKVEGrid::TrimCache(const CRealPolygon& polygon)
{
    if (!IsOpen())
        return;
    for (auto& cache : m_caches)
    {
        // Gathered first, since erasing from cache.order while looping over it would invalidate
        // the loop's iterator.
        std::vector<CKVEGridPartition*> outside;
        for (CKVEGridPartition* p : cache.order)
        {
            CRealPolygon corners;
            for (auto [x, y] : p->Corners())
                corners.AddPoint(x, y, 0);
            if (!polygon.ContainsAnyPointOf(corners))
                outside.push_back(p);
        }
        for (CKVEGridPartition* p : outside)
        {
            // The list entry goes first, as its iterator is found through the map entry erased
            // next.
            cache.order.erase(cache.places[p]);
            cache.places.erase(p);
        }
    }
}

// Asks only the table in memory and opens nothing. A tile outside the extent is turned down
// without a search.
bool CKVEGrid::HasPartition(int layer, int level, int tileColumn, int tileRow) const
{
    if (!IsTileInExtent(level, tileColumn, tileRow) || layer < 0 ||
        layer >= static_cast<int>(m_tables.size()))
        return false;
    return m_tables[layer]->Find(level, tileColumn, tileRow) != nullptr;
}

bool CKVEGrid::AnyLayerHasPartition(int level, int tileColumn, int tileRow) const
{
    for (int layer = 0; layer < static_cast<int>(m_tables.size()); ++layer)
        if (HasPartition(layer, level, tileColumn, tileRow))
            return true;
    return false;
}

int CKVEGrid::GetPartitionCount(int layer, int level) const
{
    if (layer < 0 || layer >= static_cast<int>(m_tables.size()))
        return 0;
    return m_tables[layer]->CountAtLevel(level);
}

// Copies the descriptor without opening the partition; `out` is left untouched when the result is
// false.
bool CKVEGrid::GetPartitionDescriptor(int layer, int level, int tileColumn, int tileRow,
                                      GridPartitionDescriptor& out) const
{
    if (!IsTileInExtent(level, tileColumn, tileRow) || layer < 0 ||
        layer >= static_cast<int>(m_tables.size()))
        return false;
    const CKVEGridPartition* p = m_tables[layer]->Find(level, tileColumn, tileRow);
    if (!p)
        return false;
    out = p->Descriptor();
    return true;
}
