#pragma once
// Writes edited objects back over the records they came from. A record never
// moves and its header is untouched, so chains and index stay valid; a
// payload longer than the stored one is refused (ReplaceRecord moves it).

#include "pointdata/genbin2/FileList.h"
#include "pointdata/genbin2/RecordInfo.h"

#include <vector>

class IProgress;

namespace Kve::GenBin2
{

class RecordModifier
{
public:
    void SetFiles(FileList* files) { files_ = files; }

    // info must carry the object to encode.
    bool ModifyRecord(const RecordInfo& info, bool keepPosition);
    // Writes info's object into the record that physically follows previous.
    bool ModifyFollowingRecord(const RecordInfo& previous, const RecordInfo& info,
                               bool keepPosition);
    bool ModifyRecords(const std::vector<RecordInfo>& items, IProgress* progress);
    bool WriteInPlace(std::uint32_t fileIndex, std::uint32_t offset, const RecordHeader& expected,
                      const std::vector<char>& payload, bool keepPosition);
    bool ReadRecordAt(std::uint32_t fileIndex, std::uint32_t offset, RecordHeader* out,
                      std::vector<char>* payload);
    bool ReadFollowingRecord(std::uint32_t fileIndex, std::uint32_t offset,
                             std::uint16_t expectedType, RecordHeader* header,
                             std::vector<char>* payload);

private:
    File* FileAt(std::uint32_t fileIndex);
    bool Encode(const RecordInfo& info, File*& file);

    FileList* files_ = nullptr;
};

} // namespace Kve::GenBin2
