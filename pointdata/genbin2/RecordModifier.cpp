#include "pointdata/genbin2/RecordModifier.h"

#include "pointdata/IProgress.h"

namespace Kve::GenBin2
{

File* RecordModifier::FileAt(std::uint32_t fileIndex)
{
    if (!files_ || fileIndex >= static_cast<std::uint32_t>(files_->Count()))
        return nullptr;
    return files_->Access(static_cast<std::int32_t>(fileIndex));
}

// Encodes info's object into the file's scratch vector.
bool RecordModifier::Encode(const RecordInfo& info, File*& file)
{
    file = FileAt(info.fileIndex);
    if (!file || !info.object || info.offset == 0 || info.header.type == 0 || !file->Format())
        return false;
    return file->Format()->EncodeRecord(info.object, info.header.type, info.header.version,
                                        file->Scratch(), file->MetaForSlot(info.header.slot));
}

bool RecordModifier::ModifyRecord(const RecordInfo& info, bool keepPosition)
{
    File* f = nullptr;
    return Encode(info, f) &&
           WriteInPlace(info.fileIndex, info.offset, info.header, f->Scratch(), keepPosition);
}

bool RecordModifier::ModifyFollowingRecord(const RecordInfo& previous, const RecordInfo& info,
                                           bool keepPosition)
{
    File* f = nullptr;
    if (!Encode(info, f))
        return false;
    const std::uint64_t at =
        std::uint64_t{previous.offset} + f->RecordHeaderSize() + previous.header.size;
    if (at > 0xFFFFFFFFu)
        return false;
    return WriteInPlace(info.fileIndex, static_cast<std::uint32_t>(at), info.header, f->Scratch(),
                        keepPosition);
}

bool RecordModifier::WriteInPlace(std::uint32_t fileIndex, std::uint32_t offset,
                                  const RecordHeader& expected, const std::vector<char>& payload,
                                  bool keepPosition)
{
    File* f = FileAt(fileIndex);
    if (!f || f->GetMode() != File::Write)
        return false;
    const std::uint32_t here = f->Position();
    RecordHeader stored;
    bool ok = f->SeekTo(offset) && f->ReadRecordHeader(&stored) && stored.slot == expected.slot &&
              stored.size == expected.size && stored.type == expected.type &&
              stored.size >= payload.size() && f->WriteBytes(payload);
    if (keepPosition)
        f->SeekTo(here);
    return ok;
}

bool RecordModifier::ModifyRecords(const std::vector<RecordInfo>& items, IProgress* progress)
{
    if (items.empty() || !files_)
        return false;
    std::vector<std::uint32_t> positions(static_cast<std::size_t>(files_->Count()), 0);
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        File* f = files_->Access(static_cast<std::int32_t>(i));
        positions[i] = f->IsOpen() ? f->Position() : 0;
    }
    bool all = true;
    std::uint64_t lastPercent = 0;
    for (std::size_t k = 0; k < items.size(); ++k)
    {
        all = ModifyRecord(items[k], false) && all;
        const std::uint64_t percent = std::uint64_t{k} * 100 / items.size();
        if (percent != lastPercent)
        {
            lastPercent = percent;
            if (progress &&
                !progress->Report(static_cast<double>(percent) * 0.01, "Modifying records...", ""))
                break;
        }
    }
    for (std::size_t i = 0; i < positions.size(); ++i)
        files_->Access(static_cast<std::int32_t>(i))->SeekTo(positions[i]);
    return all;
}

bool RecordModifier::ReadRecordAt(std::uint32_t fileIndex, std::uint32_t offset, RecordHeader* out,
                                  std::vector<char>* payload)
{
    File* f = FileAt(fileIndex);
    if (!f || !f->IsOpen() || !out || !payload || !f->SeekTo(offset) || !f->ReadRecordHeader(out))
        return false;
    if (out->size == 0)
    {
        payload->clear();
        return true;
    }
    return f->ReadPayload(*out, *payload);
}

bool RecordModifier::ReadFollowingRecord(std::uint32_t fileIndex, std::uint32_t offset,
                                         std::uint16_t expectedType, RecordHeader* header,
                                         std::vector<char>* payload)
{
    File* f = FileAt(fileIndex);
    if (!f || !f->IsOpen() || !header || !payload)
        return false;
    const std::uint64_t at = std::uint64_t{offset} + f->RecordHeaderSize() + header->size;
    if (at > 0xFFFFFFFFu || !f->SeekTo(static_cast<std::uint32_t>(at)) ||
        !f->ReadRecordHeader(header) || header->type != expectedType)
        return false;
    if (header->size == 0)
    {
        payload->clear();
        return true;
    }
    return f->ReadPayload(*header, *payload);
}

} // namespace Kve::GenBin2
