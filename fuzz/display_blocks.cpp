// The controller's records as the display reads them: a writer of this
// process fills the data segment of a block buffer with the input, and the
// display's reads (record counts, records cut to our size, whole items,
// texts) walk every block and item through a reader of the buffer. A
// damaged table may only be refused with the buffer's documented errors.

#include "fuzz/IpcInput.h"
#include "programs/display/engine/BlockRecords.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace
{

void ReadBlock(CIpcBlockBuffer& buffer, int block)
{
    const int count = std::min(Kve::BlockRecordCount(buffer, block), 64);
    std::array<std::uint8_t, 256> record{};
    for (int item = 0; item <= count + 1; ++item)
    {
        (void)Kve::ReadBlockRecord(buffer, block, item, record.data(), record.size());
        (void)Kve::ReadBlockRecord(buffer, block, item, record.data(), 4);
        const std::vector<std::uint8_t> whole = Kve::ReadBlockItem(buffer, block, item);
        if (!whole.empty() && whole.size() != buffer.Buffer().GetRecordSize(static_cast<std::uint32_t>(block - 1)))
            throw std::logic_error("an item read whole has another size than its block's records");
        (void)Kve::ReadBlockText(buffer, block, item);
    }
}

void ReadAll(CIpcBlockBuffer& buffer)
{
    const int blocks = std::min(buffer.Buffer().GetBlockCount(), 64);
    for (int block = 0; block <= blocks + 1; ++block)
        KveFuzz::RefusingOnlyDamage([&] { ReadBlock(buffer, block); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    // The reader first: it lays out an empty buffer. The writer is a plain
    // resizable buffer, which keeps no view of the old table across a resize.
    static CIpcBlockBuffer reader(KveFuzz::ProcessIpcName("KVE_FUZZ_DISPLAY_BLOCKS_"), 0);
    static Kve::ResizableIPCBuffer writer(KveFuzz::ProcessIpcName("KVE_FUZZ_DISPLAY_BLOCKS_"));
    if (!KveFuzz::FillDataSegment(writer, data, size) || !reader.Lock())
        return 0;
    try
    {
        reader.Buffer().Remap();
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
