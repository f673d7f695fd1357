#pragma once
// Reads of the controller's records that never trust the peer's layout: a
// block beyond the buffer's block count reads as absent, an item beyond the
// block's count too, and an item larger than our record is cut to it (a
// smaller one fills only its own bytes).

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class CIpcBlockBuffer;

namespace Kve
{

/// The records of `block` (from 1), never more than the block holds; 0
/// when the buffer lacks the block.
int BlockRecordCount(CIpcBlockBuffer& buffer, int block);
/// Copies at most `size` bytes of the item; false (nothing copied) when the
/// block or the item is absent. The caller holds the buffer's lock.
bool ReadBlockRecord(CIpcBlockBuffer& buffer, int block, int item, void* record, std::size_t size);

/// Runs a definition list's own load of a block: a block whose count claims
/// more records than it holds stops that load where the records end, and the
/// list keeps those it read.
template <typename Load>
void LoadHeldRecords(Load&& load)
{
    try
    {
        load();
    }
    catch (const std::out_of_range&)
    {
    }
}

/// Item `item` of `block` whole, as the peer sized it (empty when absent).
std::vector<std::uint8_t> ReadBlockItem(CIpcBlockBuffer& buffer, int block, int item);
/// A zero-terminated text item (empty when absent).
std::string ReadBlockText(CIpcBlockBuffer& buffer, int block, int item);

} // namespace Kve
