/*
 * Bounds reads of a controller block by what the buffer really holds. BlockRecordCount is the one
 * place that checks the block number and caps the count; the other reads test their item against
 * it and return false or an empty result.
 */
#include "programs/display/engine/BlockRecords.h"

#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/DefinitionList.h"

#include <algorithm>

namespace Kve
{

int BlockRecordCount(CIpcBlockBuffer& buffer, int block)
{
    if (block < 1 || block > buffer.Buffer().GetBlockCount())
        return 0;
    // A peer's count may claim more records than the block holds.
    const auto capacity = static_cast<int>(buffer.Buffer().GetRecordCapacity(static_cast<std::uint32_t>(block - 1)));
    // A claimed count of 12 in a block with room for 10 gives 10, so item 11 reads as absent.
    return std::min(buffer.GetItemCount(block), capacity);
}

bool ReadBlockRecord(CIpcBlockBuffer& buffer, int block, int item, void* record, std::size_t size)
{
    if (item < 1 || item > BlockRecordCount(buffer, block))
        return false;
    IpcReadItem(buffer, block, item, record, size);
    return true;
}

std::vector<std::uint8_t> ReadBlockItem(CIpcBlockBuffer& buffer, int block, int item)
{
    if (item < 1 || item > BlockRecordCount(buffer, block))
        return {};
    std::vector<std::uint8_t> record(buffer.Buffer().GetRecordSize(static_cast<std::uint32_t>(block - 1)));
    if (!ReadBlockRecord(buffer, block, item, record.data(), record.size()))
        return {};
    return record;
}

std::string ReadBlockText(CIpcBlockBuffer& buffer, int block, int item)
{
    const std::vector<std::uint8_t> record = ReadBlockItem(buffer, block, item);
    std::string text(record.begin(), record.end());
    // Without a zero byte, find gives npos and the whole record becomes the text.
    return text.substr(0, text.find('\0'));
}

} // namespace Kve
