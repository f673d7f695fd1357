#include "programs/display/engine/BlockRecords.h"

#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/DefinitionList.h"

namespace Kve
{

int BlockRecordCount(CIpcBlockBuffer& buffer, int block)
{
    if (block < 1 || block > buffer.Buffer().GetBlockCount())
        return 0;
    return buffer.GetItemCount(block);
}

bool ReadBlockRecord(CIpcBlockBuffer& buffer, int block, int item, void* record, std::size_t size)
{
    if (item < 1 || item > BlockRecordCount(buffer, block))
        return false;
    IpcReadItem(buffer, block, item, record, size);
    return true;
}

} // namespace Kve
