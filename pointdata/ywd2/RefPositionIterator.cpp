/*
 * Narrows the record walk over a file list to position records and decodes each match into the
 * caller's object. Next notes the offset and header of the record it decoded. RewriteCurrent uses
 * that header together with the walk's current position, so it belongs directly after a Next that
 * returned true.
 */
#include "pointdata/ywd2/RefPositionIterator.h"

#include "core/IArchive.h"
#include "pointdata/genbin2/RecordModifier.h"
#include "pointdata/ywd2/CYWDNodeData.h"
#include "pointdata/ywd2/YWDFileCollection.h"

#include <stdexcept>

namespace Kve::YWD2
{

RefPositionIterator::RefPositionIterator(YWDFileCollection* collection, Progress progress,
                                         bool stopAtLastFile)
    : collection_(collection), fileList_(&collection->GetFileList()),
      files_(std::make_unique<GenBin2::CFileIteratorAll>(fileList_)),
      progress_(std::move(progress)), stopAtLastFile_(stopAtLastFile)
{
}

RefPositionIterator::~RefPositionIterator() = default;

void RefPositionIterator::Reset()
{
    files_->Reset();
    if (progress_)
        progress_(0);
    inLastFile_ = false;
}

bool RefPositionIterator::PassesTest()
{
    const GenBin2::RecordHeader& h = files_->Header();
    if (h.type != 14)
        return false;
    GenBin2::File* f = fileList_->Access(static_cast<std::int32_t>(files_->FileIndex()));
    const GenBin2::StreamEntry* e =
        f ? f->FindStreamBySlot(static_cast<std::uint16_t>(h.slot)) : nullptr;
    if (!e || e->key.part1 != 2005)
        return false;
    // Kept for the percentage that Next reports.
    streamRecordCount_ = e->count;
    // An empty filter lets every node pass.
    return nodeFilter_.empty() || nodeFilter_.count(static_cast<std::int32_t>(e->key.part2)) != 0;
}

bool RefPositionIterator::Next(CYWDNodeData& out)
{
    // inLastFile_ is set by the first record returned from the last file, so that record is still
    // delivered and the call after it ends the walk.
    if (stopAtLastFile_ && inLastFile_)
        return false;
    while (files_->Next())
    {
        if (!PassesTest())
        {
            files_->SkipPayload();
            continue;
        }
        ++matched_;
        // Counted before decoding, so damaged records move the progress too. At the 300th match in
        // a stream of 1200 records the report is 300 * 100 / 1200 = 25.
        if (progress_ && streamRecordCount_ != 0 && matched_ % 100 == 0)
            progress_(static_cast<std::int32_t>(matched_ * 100u / streamRecordCount_));
        bool decoded = false;
        try
        {
            decoded = files_->ReadObject(&out, 14);
        }
        catch (const IArchiveException&)
        {
            // Damaged record: the walk goes on with the next one.
        }
        catch (const std::length_error&)
        {
        }
        if (!decoded)
            continue;
        lastOffset_ = files_->Offset();
        lastHeader_ = files_->Header();
        inLastFile_ = static_cast<std::int32_t>(files_->FileIndex()) == fileList_->Count() - 1;
        return true;
    }
    return false;
}

bool RefPositionIterator::RewriteCurrent(CYWDNodeData& record)
{
    GenBin2::RecordInfo info = files_->GetRecordInfo();
    if (static_cast<std::int32_t>(info.fileIndex) >= fileList_->Count())
        return false;
    GenBin2::File* f = fileList_->Access(static_cast<std::int32_t>(info.fileIndex));
    if (!f || !f->IsOpen() || f->GetMode() != GenBin2::File::Write)
        return false;
    std::vector<char> payload;
    // A trial run: the payload is not used further, but a record that does not encode at its
    // stored type and version is refused before ModifyRecord is called.
    if (!f->Format()->EncodeRecord(&record, lastHeader_.type, lastHeader_.version, payload,
                                   f->MetaForSlot(lastHeader_.slot)))
        return false;
    info.object = &record;
    GenBin2::RecordModifier modifier;
    modifier.SetFiles(fileList_);
    return modifier.ModifyRecord(info, true);
}

} // namespace Kve::YWD2
