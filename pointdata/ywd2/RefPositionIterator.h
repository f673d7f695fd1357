#pragma once
// Reads the reference node position records (type 14 in streams of kind
// 2005, key part 2 = node id) of every file of a collection, in file order
// and within a file in record order. A record that does not decode is passed
// over, so one damaged record does not end the walk.

#include "pointdata/genbin2/CFileIterator.h"
#include "pointdata/genbin2/IRecordInfoProvider.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace Kve::YWD2
{

class CYWDNodeData;
class YWDFileCollection;

class RefPositionIterator : public GenBin2::IRecordInfoProvider
{
public:
    using Progress = std::function<void(std::int32_t percent)>;

    RefPositionIterator(YWDFileCollection* collection, Progress progress, bool stopAtLastFile);
    ~RefPositionIterator() override;

    GenBin2::RecordInfo GetRecordInfo() const override { return files_->GetRecordInfo(); }
    GenBin2::FileList* GetFileList() const override { return fileList_; }

    void SetNodeFilter(std::int32_t nodeId) { nodeFilter_ = {nodeId}; }
    void SetNodeFilter(const std::vector<std::int32_t>& nodeIds)
    {
        nodeFilter_ = {nodeIds.begin(), nodeIds.end()};
    }
    void Reset();
    bool Next(CYWDNodeData& out);
    bool RewriteCurrent(CYWDNodeData& record);

    std::uint32_t Matched() const { return matched_; }
    std::uint32_t LastOffset() const { return lastOffset_; }

private:
    bool PassesTest();

    std::set<std::int32_t> nodeFilter_;
    YWDFileCollection* collection_;
    GenBin2::FileList* fileList_;
    std::unique_ptr<GenBin2::CFileIteratorAll> files_;
    Progress progress_;
    std::uint32_t lastOffset_ = 0;
    std::uint32_t streamRecordCount_ = 0;
    std::uint32_t matched_ = 0;
    GenBin2::RecordHeader lastHeader_;
    bool inLastFile_ = false;
    bool stopAtLastFile_;
};

} // namespace Kve::YWD2
