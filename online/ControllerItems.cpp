/*
 * Checks block and item numbers against the buffer before copying, so a refused request leaves the
 * destination untouched.
 */
#include "online/ControllerItems.h"

#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/DefinitionList.h"

#include <cstring>

int ControllerBlockCount(CIpcBlockBuffer& buffer)
{
    return buffer.HasBlocks() ? static_cast<int>(buffer.Buffer().GetBlockCount()) : 0;
}

bool ReadControllerItem(CIpcBlockBuffer& buffer, int block, int item, void* destination, std::size_t room)
{
    // The block is tested first, so GetItemCount is asked only about an existing block.
    if (block < 1 || block > ControllerBlockCount(buffer) || item < 1 || item > buffer.GetItemCount(block))
        return false;
    std::memset(destination, 0, room);
    IpcReadItem(buffer, block, item, destination, room);
    return true;
}
