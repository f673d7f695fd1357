// Life, header values and layers of the layered grid.
#include "grids/CKVEGrid.h"

#include "core/LittleEndian.h"
#include "geometry/AngleFolding.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <filesystem>

using Kve::GetLE;
using Kve::PutLE;
using namespace GridFormat;

// Opens, creates and refreshes a grid file and maintains its chain of layer records. The header
// holds a first offset, last offset and count for the chain; new blocks go to the end of the file,
// are linked from their predecessor, and the header is written last. In memory each layer has a
// codec and a partition table at the same index, so both vectors must grow and shrink together.
// Open and Refresh read the header first, then the layers, then the partition directory, since
// each step relies on counts and offsets from the one before.
CKVEGrid::CKVEGrid() = default;

CKVEGrid::~CKVEGrid()
{
    try
    {
        Close(true);
    }
    catch (const CFileException&)
    {
        // A destructor cannot report; the file is released all the same.
    }
}

void CKVEGrid::ClearCaches()
{
    // The places map holds iterators into the order list, so the two are emptied together.
    for (auto& cache : m_caches)
    {
        cache.order.clear();
        cache.places.clear();
    }
}

// With closeFile false the file handle, name and read-only flag survive while all loaded content
// is dropped, which lets Refresh load again through the open handle. The caches go first because
// they hold raw partition pointers that must not outlast the tables' contents.
void CKVEGrid::Close(bool closeFile)
{
    ClearCaches();
    for (auto& table : m_tables)
        table->Clear();
    m_tables.clear();
    m_claimedBlocks.clear();
    m_codecs.clear();
    m_header.Init();
    if (!closeFile)
        return;
    if (m_file->IsOpen())
        m_file->File().Close();
    ResetState();
}

void CKVEGrid::ResetState()
{
    m_readOnly = false;
    m_empty = true;
    m_name.clear();
}

bool CKVEGrid::Create(const std::string& name, double binSize, int cellMode, bool reuse)
{
    // Refused before anything is closed or created: the grid written would
    // not open again.
    if (const std::string problem = CKVEGridHeader::GridGeometryProblem(binSize, 0, 0); !problem.empty())
    {
        m_lastError = name + ": " + problem;
        return false;
    }
    // With reuse the handle stays open and the file is cut to length zero below; if none was open,
    // the normal creation path runs instead.
    Close(!reuse);
    m_name = name;
    m_header.binSize = binSize;
    m_header.cellMode = cellMode;
    // A tile is 32 bins wide, so a bin size of 0.5 gives a width of 16.
    m_header.tileWidth = 32 * binSize;
    if (reuse && m_file->IsOpen())
    {
        m_file->File().SetLength(0);
    }
    else if (!m_file->Open(name, GridAccess::ReadWrite, GridShare::Read,
                           GridDisposition::CreateAlways))
    {
        return false;
    }
    m_readOnly = false;
    m_empty = true;
    WriteHeader();
    return true;
}

// A writer shares the file for reading only, so a second writer is refused with a sharing
// violation. A reader shares reading and writing, so it can open beside a writer.
bool CKVEGrid::OpenFileAs(bool readOnly)
{
    CFileException error(CFileException::none, 0, m_name);
    const bool opened = readOnly ? m_file->Open(m_name, GridAccess::Read, GridShare::ReadWrite,
                                                GridDisposition::OpenExisting, &error)
                                 : m_file->Open(m_name, GridAccess::ReadWrite, GridShare::Read,
                                                GridDisposition::OpenExisting, &error);
    if (!opened)
        m_lastError = error.Cause() == CFileException::sharingViolation
                          ? m_name + ": another program writes the grid"
                          : std::string(error.what());
    return opened;
}

bool CKVEGrid::Open(const std::string& name, bool readOnly, bool keepFile)
{
    m_lastError.clear();
    std::error_code ec;
    // Checked before Close, so a wrong name leaves the grid that is currently open untouched.
    if (!std::filesystem::is_regular_file(name, ec))
    {
        m_lastError = name + ": no such grid file";
        return false;
    }
    Close(!keepFile);
    m_readOnly = readOnly;
    m_name = name;
    if (!keepFile && !OpenFileAs(readOnly))
    {
        Close(true);
        return false;
    }
    if (!m_header.Read(*m_file))
    {
        // Must be asked before Close, which resets the header and with it the values that explain
        // the refusal.
        const std::string problem = m_header.GeometryProblem();
        m_lastError = name + ": " + (problem.empty() ? "not a layered grid file, or its header is damaged" : problem);
        Close(true);
        return false;
    }
    if (!LoadLayers())
    {
        m_lastError = name + ": the layer records of the grid are damaged";
        Close(true);
        return false;
    }
    // A grid without partitions is valid and opens as empty, with no directory to read.
    m_empty = m_header.Partitions().count == 0;
    return m_empty ? true : LoadPartitionDirectory(0);
}

bool CKVEGrid::ReopenFile() { return OpenFileAs(m_readOnly); }

bool CKVEGrid::RecreateFile()
{
    if (!m_file->Open(m_name, GridAccess::ReadWrite, GridShare::Read,
                      GridDisposition::CreateAlways))
        return false;
    WriteHeader();
    return true;
}

bool CKVEGrid::LoadLayers()
{
    const std::int32_t count = m_header.Layers().count;
    // A count the file cannot hold is damage, not a reason to allocate.
    if (count <= 0 || count > m_file->File().GetLength() / kLayerRecordSize)
        return false;
    for (int i = 0; i < count; ++i)
        m_tables.push_back(std::make_unique<CKVEGridPartitionTable>());
    try
    {
        std::int64_t offset = m_header.Layers().first;
        // Offset 0 ends the chain, and the count stops the walk even if more records are linked.
        while (offset != 0 && static_cast<std::int32_t>(m_codecs.size()) < count)
        {
            unsigned char record[kLayerRecordSize];
            if (m_file->Seek(offset, 0, true) < 0 ||
                m_file->File().Read(record, sizeof record) != sizeof record)
                break;
            const GridBlockHeader h = GridBlockHeader::Decode(record);
            if (h.type != kTypeLayer || h.format != kLayer)
                break;
            const std::int32_t n = GetLE<std::int32_t>(record, 100);
            std::vector<std::int32_t> fields;
            // Fields are single bytes from offset 104, at most 32 of them; a negative n yields
            // none.
            for (int k = 0; k < n && k < 32; ++k)
                fields.push_back(record[104 + k]);
            CKVEGridCodec codec;
            // The name occupies 64 bytes at offset 32 and may fill them without a terminator,
            // hence the bounded length.
            codec.SetLayout(std::string(reinterpret_cast<const char*>(record + 32),
                                        strnlen(reinterpret_cast<const char*>(record + 32), 64)),
                            fields);
            codec.SetLayerValue(GetLE<std::int16_t>(record, 96));
            m_codecs.push_back(std::move(codec));
            // A chain that does not move forward is damaged.
            if (h.next != 0 && h.next <= offset)
                break;
            offset = h.next;
        }
    }
    catch (const CFileException&)
    {
    }
    // A short read, a wrong block type, a backward link or a read exception all end the walk
    // early, and this comparison turns that into a failure.
    return static_cast<std::int32_t>(m_codecs.size()) == count;
}

int CKVEGrid::Refresh()
{
    if (!m_file->IsOpen())
        return 0;
    const std::int32_t layers = m_header.Layers().count;
    const std::int32_t partitions = m_header.Partitions().count;
    // Read into a separate header, so a failed read leaves the loaded state as it was.
    CKVEGridHeader fresh;
    if (!fresh.Read(*m_file))
        return 0;
    if (fresh.Layers().count == layers && fresh.Partitions().count >= partitions)
    {
        m_header = fresh;
        // A reader's cached bins may be outdated by the writer. The writer skips this, as its own
        // cached bins can hold changes not yet in the file.
        if (m_readOnly)
            for (auto& cache : m_caches)
                for (CKVEGridPartition* p : cache.order)
                    p->ReloadBins();
        if (fresh.Partitions().count == partitions)
            return 1;
        m_empty = false;
        // Only the added records are loaded: growing from 10 to 12 partitions starts at record 10.
        // A changed layer count or fewer partitions leads to the full reload below.
        return LoadPartitionDirectory(partitions) ? 3 : 0;
    }
    std::error_code ec;
    if (!std::filesystem::exists(m_name, ec))
        return 0;
    const bool readOnly = m_readOnly;
    const std::string name = m_name;
    Close(false);
    m_readOnly = readOnly;
    m_name = name;
    if (!m_header.Read(*m_file) || !LoadLayers())
    {
        Close(true);
        return 0;
    }
    m_empty = m_header.Partitions().count == 0;
    if (!m_empty && !LoadPartitionDirectory(0))
        return 0;
    return m_header.Layers().count != layers ? 4 : 2;
}

// The origin can be set once per grid. Snapping uses floor, so it also moves down for negative
// values: with a bin size of 0.5, -3.2 becomes floor(-6.4) * 0.5 = -3.5. The geometry check comes
// before the header is changed, so after a refusal another origin can still be tried.
bool CKVEGrid::SetOriginExact(double x, double y, bool snap)
{
    if (!m_file->IsOpen() || m_header.originSet != 0)
        return false;
    const double s = m_header.binSize;
    const double originX = snap ? std::floor(x / s) * s : x;
    const double originY = snap ? std::floor(y / s) * s : y;
    if (const std::string problem = CKVEGridHeader::GridGeometryProblem(s, originX, originY); !problem.empty())
    {
        m_lastError = m_name + ": " + problem;
        return false;
    }
    m_header.originX = originX;
    m_header.originY = originY;
    m_header.originSet = 1;
    WriteHeader();
    return true;
}

bool CKVEGrid::SetOrigin(double x, double y) { return SetOriginExact(x, y, true); }

void CKVEGrid::GetOrigin(double& x, double& y) const
{
    x = m_header.originX;
    y = m_header.originY;
}

double CKVEGrid::GetXOffset() const { return m_header.cellMode == 1 ? m_header.originX : 0; }

// Folding keeps longitudes on both sides of the 180 degree meridian together: with an origin of
// 170, longitude -170 gives -340, which folds to 20.
double CKVEGrid::ToGridX(double longitude) const
{
    return NormalizeAngle180(longitude - GetXOffset());
}

double CKVEGrid::FromGridX(double x) const { return NormalizeAngle180(x + GetXOffset()); }

double CKVEGrid::GetFileSize() const
{
    return m_file->IsOpen() ? static_cast<double>(m_file->File().GetLength()) : 0;
}

std::int64_t CKVEGrid::AppendBlock(const std::vector<unsigned char>& block)
{
    const std::int64_t offset = m_file->File().SeekToEnd();
    m_file->File().Write(block.data(), block.size());
    return offset;
}

// A block begins with the 8-byte offset of its successor, so linking overwrites just those bytes
// of the last block. With last at 1000 and a new block at 5000, 5000 is written at 1000. The entry
// changes only in memory; the caller must write the header afterwards.
void CKVEGrid::LinkBlock(GridDirectoryEntry& entry, std::int64_t offset)
{
    if (entry.count == 0 || entry.last == 0)
    {
        entry.first = offset;
    }
    else
    {
        unsigned char next[8];
        PutLE(next, 0, offset);
        m_file->Seek(entry.last, 0, true);
        m_file->File().Write(next, sizeof next);
    }
    entry.last = offset;
    ++entry.count;
}

bool CKVEGrid::AddLayer(const std::string& name, const std::vector<std::int32_t>& fields)
{
    if (!m_file->IsOpen() || m_readOnly)
        return false;
    if (const std::string problem = m_header.GeometryProblem(); !problem.empty())
    {
        m_lastError = m_name + ": " + problem;
        return false;
    }
    std::vector<unsigned char> record(kLayerRecordSize, 0);
    // The next offset of 0 marks the end of the chain, and the second value points back to the
    // layer that was last so far.
    GridBlockHeader{0, m_header.Layers().last, kTypeLayer, kLayer, kLayerRecordSize, 0}.Encode(
        record.data());
    // Copying at most 63 bytes into the zeroed record leaves a terminator in the 64-byte name
    // field.
    std::memcpy(record.data() + 32, name.data(), std::min<std::size_t>(name.size(), 63));
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(fields.size(), 32));
    PutLE(record.data(), 100, n);
    for (int k = 0; k < n; ++k)
        record[104 + k] = static_cast<unsigned char>(fields[k]);
    try
    {
        const std::int64_t offset = AppendBlock(record);
        LinkBlock(m_header.Layers(), offset);
        WriteHeader();
    }
    catch (const CFileException&)
    {
        return false;
    }
    // Reached only after the writes succeeded, so a failed write adds no table or codec.
    m_tables.push_back(std::make_unique<CKVEGridPartitionTable>());
    CKVEGridCodec codec;
    codec.SetLayout(name.substr(0, 63), std::vector<std::int32_t>(fields.begin(), fields.begin() + n));
    m_codecs.push_back(std::move(codec));
    return true;
}

bool CKVEGrid::GetLayerName(int layer, std::string& name) const
{
    name.clear();
    if (layer < 0 || layer >= static_cast<int>(m_codecs.size()))
        return false;
    name = m_codecs[layer].GetName();
    return true;
}

bool CKVEGrid::GetLayerValue(int layer, std::int32_t& value) const
{
    value = 0;
    if (layer < 0 || layer >= static_cast<int>(m_codecs.size()))
        return false;
    value = m_codecs[layer].GetLayerValue();
    return true;
}

bool CKVEGrid::SetLayer(int layer, const std::string& name, std::int16_t value)
{
    if (layer < 0 || layer >= GetLayerCount() || layer >= static_cast<int>(m_codecs.size()))
        return false;
    m_codecs[layer].SetName(name);
    m_codecs[layer].SetLayerValue(value);
    try
    {
        std::int64_t offset = m_header.Layers().first;
        for (int i = 0; offset != 0; ++i)
        {
            unsigned char record[kLayerRecordSize];
            if (m_file->Seek(offset, 0, true) < 0 ||
                m_file->File().Read(record, sizeof record) != sizeof record)
                return false;
            const GridBlockHeader h = GridBlockHeader::Decode(record);
            if (h.type != kTypeLayer || h.format != kLayer)
                return false;
            if (i == layer)
            {
                // Clearing the whole field first keeps the tail of a longer old name from staying
                // behind a shorter new one.
                std::memset(record + 32, 0, 64);
                std::memcpy(record + 32, name.data(), std::min<std::size_t>(name.size(), 63));
                PutLE(record, 96, value);
                // The read moved the file position past the record, so it is set back before
                // writing.
                m_file->Seek(offset, 0, true);
                m_file->File().Write(record, sizeof record);
                return true;
            }
            // This also catches a next offset of 0, so asking for a layer beyond the end of the
            // chain fails here.
            if (h.next <= offset)
                return false;
            offset = h.next;
        }
    }
    catch (const CFileException&)
    {
    }
    return false;
}

// An index out of range yields the default codec, so the reference is valid for every argument.
const CKVEGridCodec& CKVEGrid::GetLayerCodec(int layer) const
{
    if (layer < 0 || layer >= static_cast<int>(m_codecs.size()))
        return m_defaultCodec;
    return m_codecs[layer];
}

// The grid keeps ownership: the pointer is null for an unknown layer and dangles after Close or a
// Refresh that reloads everything.
CKVEGridPartitionTable* CKVEGrid::Table(int layer)
{
    if (layer < 0 || layer >= static_cast<int>(m_tables.size()))
        return nullptr;
    return m_tables[layer].get();
}

