// The controller's multi-block shared buffer as a reader finds it: a
// writer of this process fills the data segment with the input (the size
// the management segment records follows it), and a second user maps it
// and reads every block, descriptor and ring record. A damaged table may
// only be refused with the buffer's documented errors.

#include "fuzz/IpcInput.h"

#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace
{

void ReadAll(Kve::MultiIPCBuffer& buffer)
{
    buffer.Remap();
    (void)buffer.GetBufferTime();
    (void)buffer.GetChangeCounter();
    (void)buffer.GetDescriptorTableSize();
    const std::int32_t count = std::min(buffer.GetBlockCount(), 64);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const auto index = static_cast<std::uint32_t>(i);
        KveFuzz::RefusingOnlyDamage([&] {
            (void)buffer.GetBlockId(index);
            (void)buffer.FindBlock(buffer.GetBlockId(index));
            (void)buffer.GetBlockModCount(index);
            (void)buffer.GetBlockTime(index);
            (void)buffer.GetDescriptor(index);
            const std::uint32_t size = buffer.GetBlockSize(index);
            if (const auto* bytes = static_cast<const unsigned char*>(std::as_const(buffer).GetBlockData(index)))
            {
                unsigned sum = 0;
                for (std::uint32_t b = 0; b < size; b += 61)
                    sum += bytes[b];
                (void)sum;
            }
            const std::uint32_t records = std::min<std::uint32_t>(buffer.GetRecordCount(index), 256);
            (void)buffer.GetRecordCapacity(index);
            (void)buffer.GetRecordSize(index);
            (void)buffer.IsRingBlock(index);
            (void)buffer.GetNewestRecordIndex(index);
            for (std::uint32_t r = 0; r < records; ++r)
                if (const auto* rec = static_cast<const unsigned char*>(std::as_const(buffer).GetRecordData(index, r)))
                    (void)rec[0];
        });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    // The reader first: it lays out an empty buffer. The writer is a plain
    // resizable buffer, which keeps no view of the old table across a resize.
    static Kve::MultiIPCBuffer reader(KveFuzz::ProcessIpcName("KVE_FUZZ_BLOCKS_"));
    static Kve::ResizableIPCBuffer writer(KveFuzz::ProcessIpcName("KVE_FUZZ_BLOCKS_"));
    if (!KveFuzz::FillDataSegment(writer, data, size))
        return 0;
    reader.LockShared(-1);
    try
    {
        ReadAll(reader);
    }
    catch (...)
    {
        reader.Unlock();
        throw;
    }
    reader.Unlock();
    return 0;
}
