/*
 * Keeps several point-data files as one time-ordered set and serves per-file summaries from
 * memory. Adding a file opens it, takes its recording start from the first history item and
 * appends it to both the entry vector and the file list; sorting then rebuilds the list from the
 * entries. Both must keep the same order, because one index addresses a file in either. The load
 * methods go through Access, fill an entry once and return early on later calls. Totals and
 * extents then come from these cached values, while the ping count asks the files themselves.
 */
#include "pointdata/ywd2/YWDFileCollection.h"

#include "core/IArchive.h"
#include "pointdata/ywd2/CHistory.h"
#include "pointdata/ywd2/CYWDCoverageContainer.h"
#include "pointdata/ywd2/SpatialIndex.h"
#include "pointdata/ywd2/YWDFile.h"

#include <algorithm>

namespace Kve::YWD2
{

// Defined here because the header only forward-declares YWDFile, and the unique_ptr member needs
// the complete type to destroy it.
FileEntry::FileEntry() = default;
FileEntry::FileEntry(FileEntry&&) noexcept = default;
FileEntry& FileEntry::operator=(FileEntry&&) noexcept = default;
FileEntry::~FileEntry() = default;

namespace
{

// Compares x and y only, so a box with a z range but no area at the origin still counts as empty.
bool IsZero2D(const ExtentBox& b)
{
    return b.minX == 0 && b.minY == 0 && b.maxX == 0 && b.maxY == 0;
}

// Damaged summary records count as absent: the file itself stays usable.
template <typename F> bool Guarded(F f)
{
    // Only archive exceptions become false; others pass through to the caller.
    try
    {
        return f();
    }
    catch (const IArchiveException&)
    {
        return false;
    }
}

} // namespace

YWDFileCollection::YWDFileCollection(std::int32_t openFileLimit)
{
    // Limits below 1 become 1. Without the clamp, -1 would turn into 4294967295 in the unsigned
    // cast, in effect no limit.
    fileList_.SetLimit(static_cast<std::uint32_t>(std::max(openFileLimit, 1)));
}

YWDFileCollection::YWDFileCollection(const std::string& path, bool readOnly,
                                     std::int32_t openFileLimit)
    : YWDFileCollection(openFileLimit)
{
    // The delegated constructor has already set the limit before the first file is added.
    SetFiles({path}, readOnly, true);
}

YWDFileCollection::YWDFileCollection(const std::vector<std::string>& paths, bool readOnly,
                                     bool loadExtents, std::int32_t openFileLimit)
    : YWDFileCollection(openFileLimit)
{
    SetFiles(paths, readOnly, loadExtents);
}

YWDFileCollection::~YWDFileCollection()
{
    Clear();
}

bool YWDFileCollection::Clear()
{
    // The list holds plain pointers to record files owned by the entries, so it is emptied before
    // they are destroyed.
    fileList_.Clear(false);
    for (FileEntry& e : entries_)
        if (e.file && e.file->IsOpen())
            e.file->Close();
    entries_.clear();
    return true;
}

// Replaces the whole set. Paths that cannot be added are skipped: three paths with one unreadable
// file give 2.
std::int32_t YWDFileCollection::SetFiles(const std::vector<std::string>& paths, bool readOnly,
                                         bool loadExtents)
{
    Clear();
    std::int32_t added = 0;
    for (const std::string& p : paths)
        if (AddFile(p, readOnly, loadExtents, false, false))
            ++added;
    Sort();
    return added;
}

// Opens the file read-only and mapped. The previous files are gone even when this fails.
bool YWDFileCollection::SetFile(const std::string& path, bool loadExtents)
{
    Clear();
    if (!AddFile(path, true, loadExtents, false, true))
        return false;
    Sort();
    return true;
}

bool YWDFileCollection::AddFile(const std::string& path, bool readOnly, bool loadExtents,
                                bool loadSpatialIndex, bool mapped)
{
    auto file = std::make_unique<YWDFile>(mapped);
    if (!file->Open(path, readOnly ? YWDFile::ReadOnly : YWDFile::Append))
        return false;
    // The start time is the sort key, so a file without a readable first history item is refused.
    CHistoryItem first;
    if (!Guarded([&] { return file->ReadFirstHistoryItem(first); }))
    {
        file->Close();
        return false;
    }
    FileEntry entry;
    entry.path = path;
    entry.startTime = first.startTime;
    entry.file = std::move(file);
    // The pointer stays valid when the entry moves, now or in a later sort, because the YWDFile
    // itself stays on the heap.
    fileList_.Add(&entry.file->RecordFile());
    entries_.push_back(std::move(entry));
    // Position of the new entry, good only until the next Sort. A failed summary load does not
    // undo the addition.
    const auto index = FileCount() - 1;
    if (loadExtents)
        LoadExtents(index);
    if (loadSpatialIndex)
        LoadSpatialIndex(index);
    return true;
}

void YWDFileCollection::Sort()
{
    // Files with equal start times may end up in either order.
    std::sort(entries_.begin(), entries_.end(),
              [](const FileEntry& a, const FileEntry& b) { return a.startTime < b.startTime; });
    std::vector<GenBin2::File*> files;
    files.reserve(entries_.size());
    for (FileEntry& e : entries_)
        files.push_back(&e.file->RecordFile());
    fileList_.Clear(false);
    fileList_.SetFiles(files);
}

// Reopens the file by its path but takes the summaries over from the entry, so nothing is read
// again. The spatial index is shared, not duplicated. The copy goes to the end; Sort must follow
// to restore the time order.
bool YWDFileCollection::AddCopy(const FileEntry& entry, bool readOnly)
{
    auto file = std::make_unique<YWDFile>(false);
    if (!file->Open(entry.path, readOnly ? YWDFile::ReadOnly : YWDFile::Append))
        return false;
    FileEntry copy;
    copy.path = entry.path;
    copy.spatialIndex = entry.spatialIndex;
    copy.extentsLoaded = entry.extentsLoaded;
    copy.rawExtent = entry.rawExtent;
    copy.validatedExtent = entry.validatedExtent;
    copy.combinedExtent = entry.combinedExtent;
    if (entry.outlines)
        copy.outlines = std::make_unique<std::vector<CoverageOutline>>(*entry.outlines);
    copy.rawPointCount = entry.rawPointCount;
    copy.validatedPointCount = entry.validatedPointCount;
    copy.startTime = entry.startTime;
    copy.file = std::move(file);
    fileList_.Add(&copy.file->RecordFile());
    entries_.push_back(std::move(copy));
    return true;
}

YWDFile* YWDFileCollection::Access(std::int32_t index)
{
    if (index < 0 || index >= FileCount())
        return nullptr;
    // Tells the list which file is about to be used, so that it can keep to its limit of open
    // files.
    fileList_.Access(index);
    return entries_[static_cast<std::size_t>(index)].file.get();
}

bool YWDFileCollection::LoadSpatialIndex(std::int32_t index)
{
    if (index < 0 || index >= FileCount())
        return false;
    FileEntry& e = entries_[static_cast<std::size_t>(index)];
    if (e.spatialIndex)
        return true;
    if (!e.file->HasSpatialIndex())
        return false;
    YWDFile* f = Access(index);
    e.spatialIndex = std::make_shared<SpatialIndex>();
    // A failed read drops the half-filled index, so a non-null pointer means a complete one.
    if (!Guarded([&] { return f->ReadSpatialIndex(*e.spatialIndex); }))
        e.spatialIndex.reset();
    return e.spatialIndex != nullptr;
}

bool YWDFileCollection::LoadAllSpatialIndexes()
{
    // An empty collection gives false here, but true for extents and coverages.
    bool all = !entries_.empty();
    // The load stands left of the && so that one failure does not stop the remaining files from
    // loading.
    for (std::int32_t i = 0; i < FileCount(); ++i)
        all = LoadSpatialIndex(i) && all;
    return all;
}

std::int32_t YWDFileCollection::CountSpatialIndexes() const
{
    return static_cast<std::int32_t>(std::count_if(entries_.begin(), entries_.end(),
                                                   [](const FileEntry& e)
                                                   { return e.spatialIndex != nullptr; }));
}

void YWDFileCollection::DropSpatialIndexes()
{
    for (FileEntry& e : entries_)
        e.spatialIndex.reset();
}

bool YWDFileCollection::LoadExtents(std::int32_t index)
{
    if (index < 0 || index >= FileCount())
        return false;
    FileEntry& e = entries_[static_cast<std::size_t>(index)];
    if (e.extentsLoaded)
        return true;
    YWDFile* f = Access(index);
    SystemExtentsContainer c;
    // On failure the entry stays unloaded: UnionExtent skips it, its counts stay as they were, and
    // the next call tries again.
    if (!Guarded([&] { return f->ReadExtents(c); }))
        return false;
    e.extentsLoaded = true;
    e.rawExtent = c.RawUnion();
    e.validatedExtent = c.ValidatedUnion();
    // Only version 2 records supply a combined extent; for others the raw extent stands in.
    e.combinedExtent = c.version == 2 ? c.CombinedUnion() : c.RawUnion();
    e.rawPointCount = c.TotalRawCount();
    e.validatedPointCount = c.TotalValidatedCount();
    return true;
}

bool YWDFileCollection::LoadAllExtents()
{
    bool all = true;
    for (std::int32_t i = 0; i < FileCount(); ++i)
        all = LoadExtents(i) && all;
    return all;
}

bool YWDFileCollection::LoadCoverage(std::int32_t index)
{
    if (index < 0 || index >= FileCount())
        return false;
    FileEntry& e = entries_[static_cast<std::size_t>(index)];
    if (e.outlines)
        return true;
    YWDFile* f = Access(index);
    CYWDCoverageContainer c;
    if (!Guarded([&] { return f->ReadCoverage(c); }))
        return false;
    // A coverage record without any outline gives an empty outline.
    CoverageOutline outline;
    // Takes the first transducer of the first system that has any, and ignores the rest. With
    // system 1 empty and system 2 holding two transducers, the first outline of system 2 is used.
    for (const auto& [system, transducers] : c.outlines)
    {
        if (transducers.empty())
            continue;
        for (const OutlinePoint& p : transducers.begin()->second)
            outline.points.push_back({p.x, p.y});
        break;
    }
    e.outlines = std::make_unique<std::vector<CoverageOutline>>();
    e.outlines->push_back(std::move(outline));
    return true;
}

bool YWDFileCollection::LoadAllCoverages()
{
    bool all = true;
    for (std::int32_t i = 0; i < FileCount(); ++i)
        all = LoadCoverage(i) && all;
    return all;
}

// Files whose extents are not loaded add 0, so load the extents first for a full total.
std::int32_t YWDFileCollection::TotalRawPointCount() const
{
    std::int32_t n = 0;
    for (const FileEntry& e : entries_)
        n += e.rawPointCount;
    return n;
}

std::int32_t YWDFileCollection::TotalValidatedPointCount() const
{
    std::int32_t n = 0;
    for (const FileEntry& e : entries_)
        n += e.validatedPointCount;
    return n;
}

std::int32_t YWDFileCollection::TotalPingCount()
{
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < FileCount(); ++i)
    {
        // Counts the validated ping streams (2010); -1 matches every system and transducer.
        n += Access(i)->CountRecords(2010, -1, -1);
    }
    return n;
}

YWDFileCollection::Box2D YWDFileCollection::UnionExtent(Extent which) const
{
    Box2D box{0, 0, 0, 0};
    bool first = true;
    for (const FileEntry& e : entries_)
    {
        if (!e.extentsLoaded)
            continue;
        const ExtentBox& b = which == RawExtent         ? e.rawExtent
                             : which == ValidatedExtent ? e.validatedExtent
                                                        : e.combinedExtent;
        // An empty box would pull the union to the origin.
        if (IsZero2D(b))
            continue;
        // The first real box replaces the zero start value. Then (10, 20, 30, 40) and (5, 25, 35,
        // 38) give (5, 20, 35, 40); with no usable box the result stays all zero.
        if (first)
        {
            box = {b.minX, b.minY, b.maxX, b.maxY};
            first = false;
        }
        else
        {
            box = {std::min(box[0], b.minX), std::min(box[1], b.minY), std::max(box[2], b.maxX),
                   std::max(box[3], b.maxY)};
        }
    }
    return box;
}

} // namespace Kve::YWD2
