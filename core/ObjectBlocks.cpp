#include "core/ObjectBlocks.h"

#include "core/ObjectByteArray.h"

#include <cstdint>
#include <cstring>

namespace Kve
{
namespace
{

bool IsUsableBlock(const MultiIPCBuffer& buffer, std::uint32_t block)
{
    return buffer.IsLocked() && block != 0 && block <= static_cast<std::uint32_t>(buffer.GetBlockCount());
}

} // namespace

bool WriteObjectToBlock(const CObject& object, bool owner, MultiIPCBuffer& buffer, std::uint32_t block,
                        int growStep)
{
    if (!owner || !IsUsableBlock(buffer, block))
        return false;
    CByteArray bytes;
    if (!SerializeObjectToByteArray(bytes, object, growStep) || bytes.size() > UINT32_MAX)
        return false;
    const std::uint32_t index = block - 1;
    if (bytes.size() > buffer.GetBlockSize(index))
        buffer.ResizeBlock(index, static_cast<std::uint32_t>(bytes.size()), true);
    if (!bytes.empty())
        std::memcpy(buffer.GetBlockData(index), bytes.data(), bytes.size());
    return true;
}

bool ReadObjectFromBlock(CObject& object, MultiIPCBuffer& buffer, std::uint32_t block)
{
    if (!IsUsableBlock(buffer, block))
        return false;
    const std::uint32_t index = block - 1;
    const std::uint32_t size = buffer.GetBlockSize(index);
    if (size == 0)
        return false;
    CByteArray bytes(size);
    buffer.ReadMapped(bytes.data(), buffer.GetBlockData(index), size);
    return DeserializeObjectFromByteArray(object, bytes);
}

} // namespace Kve
