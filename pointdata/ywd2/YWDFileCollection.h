#pragma once
// Several point-data files handled as one data set, in ascending order of
// their recording start. Per file it keeps the summaries a viewer needs
// without reading pings (extents, point counts, coverage outline, spatial
// index), loaded on request. The member files' record files are listed in
// the same order in a FileList, which the iterators walk and which limits
// how many files are open at once.

#include "core/CKVETime.h"
#include "pointdata/genbin2/FileList.h"
#include "pointdata/ywd2/SystemExtents.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kve::YWD2
{

class SpatialIndex;
class YWDFile;

struct CoveragePoint
{
    double x = 0;
    double y = 0;
    bool operator==(const CoveragePoint&) const = default;
};

struct CoverageOutline
{
    std::vector<CoveragePoint> points;
    bool flag = false;
};

struct FileEntry
{
    FileEntry();
    FileEntry(FileEntry&&) noexcept;
    FileEntry& operator=(FileEntry&&) noexcept;
    ~FileEntry();

    std::string path;
    std::unique_ptr<YWDFile> file;
    std::shared_ptr<SpatialIndex> spatialIndex;
    bool extentsLoaded = false;
    ExtentBox rawExtent;
    ExtentBox validatedExtent;
    ExtentBox combinedExtent;
    std::unique_ptr<std::vector<CoverageOutline>> outlines;
    std::int32_t rawPointCount = 0;
    std::int32_t validatedPointCount = 0;
    CKVETime startTime;
};

class YWDFileCollection
{
public:
    enum Extent
    {
        RawExtent = 0,
        ValidatedExtent = 1,
        CombinedExtent = 2
    };
    // min x, min y, max x, max y
    using Box2D = std::array<double, 4>;

    explicit YWDFileCollection(std::int32_t openFileLimit);
    YWDFileCollection(const std::string& path, bool readOnly, std::int32_t openFileLimit);
    YWDFileCollection(const std::vector<std::string>& paths, bool readOnly, bool loadExtents,
                      std::int32_t openFileLimit);
    virtual ~YWDFileCollection();
    YWDFileCollection(const YWDFileCollection&) = delete;
    YWDFileCollection& operator=(const YWDFileCollection&) = delete;

    std::int32_t SetFiles(const std::vector<std::string>& paths, bool readOnly, bool loadExtents);
    bool SetFile(const std::string& path, bool loadExtents);
    void Sort();
    bool Clear();
    // The copy gets its own outline vector, so no two entries share one.
    bool AddCopy(const FileEntry& entry, bool readOnly);

    bool LoadSpatialIndex(std::int32_t index);
    bool LoadAllSpatialIndexes();
    std::int32_t CountSpatialIndexes() const;
    void DropSpatialIndexes();
    bool LoadExtents(std::int32_t index);
    bool LoadAllExtents();
    bool LoadCoverage(std::int32_t index);
    bool LoadAllCoverages();

    std::int32_t TotalRawPointCount() const;
    std::int32_t TotalValidatedPointCount() const;
    std::int32_t TotalPingCount();
    Box2D UnionExtent(Extent which) const;

    std::int32_t FileCount() const { return static_cast<std::int32_t>(entries_.size()); }
    FileEntry& Entry(std::int32_t index) { return entries_.at(static_cast<std::size_t>(index)); }
    GenBin2::FileList& GetFileList() { return fileList_; }

private:
    bool AddFile(const std::string& path, bool readOnly, bool loadExtents, bool loadSpatialIndex,
                 bool mapped);
    YWDFile* Access(std::int32_t index);

    std::vector<FileEntry> entries_;
    GenBin2::FileList fileList_;
};

} // namespace Kve::YWD2
