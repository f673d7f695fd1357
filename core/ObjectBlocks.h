#pragma once
// Class-library objects carried through the numbered blocks (from 1) of a
// named block buffer. The caller holds the buffer's lock: the owner's
// exclusive lock to write, any lock to read. A block grows when the stored
// object does not fit and never shrinks: bytes behind the object keep
// their earlier contents, and the object's own Serialize decides how much
// a reader consumes.
//
// The block buffer is any type with `IsOwner()` and `Buffer()` giving its
// MultiIPCBuffer (the survey database's CIpcBlockBuffer is one).

#include "core/CObject.h"
#include "core/MultiIPCBuffer.h"

#include <cstdint>

namespace Kve
{

/// Stores `object` at the start of block `block` of a buffer this process
/// owns and holds locked; grows the block when needed (a failed growth
/// throws IpcBuffer::ResizeError and leaves the block as it was). False
/// for a reader, an unlocked buffer, block 0 or a block beyond the count,
/// and when the object cannot be stored.
bool WriteObjectToBlock(const CObject& object, bool owner, MultiIPCBuffer& buffer, std::uint32_t block,
                        int growStep);
/// Reads `object` from block `block` of a locked buffer. False for an
/// unlocked buffer, block 0 or beyond the count, an empty block (the object
/// is then untouched) and a block that does not hold the object.
bool ReadObjectFromBlock(CObject& object, MultiIPCBuffer& buffer, std::uint32_t block);

template <class BlockBuffer>
bool WriteObjectToBlock(const CObject& object, BlockBuffer& buffer, std::uint32_t block, int growStep)
{
    return WriteObjectToBlock(object, buffer.IsOwner(), buffer.Buffer(), block, growStep);
}

template <class BlockBuffer>
bool ReadObjectFromBlock(CObject& object, BlockBuffer& buffer, std::uint32_t block)
{
    return ReadObjectFromBlock(object, buffer.Buffer(), block);
}

} // namespace Kve
