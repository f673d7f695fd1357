// The header list and a header sub-list as a peer publishes them in shared
// memory: a writer of this process lays out block 1 (the header entry
// images with their payloads) and block 2 (sub-list items) from the input,
// with the record counts and item size the input gives, and CHdrList and
// CHdrSubList read them back. Input: record count of block 1, item size and
// record count of block 2 (32-bit each), then the bytes of both blocks.

#include "fuzz/FuzzInput.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace
{

const std::string& Name()
{
    // Kept to the end: the exit handler that removes the buffer uses it.
    static const std::string& name = [] {
        auto* n = new std::string("KVE_FUZZ_HEADERS_" + std::to_string(getpid()));
        std::atexit([] { Kve::ResizableIPCBuffer::RemoveAll(Name()); });
        return std::ref(*n);
    }();
    return name;
}

std::uint32_t Word(const std::uint8_t* data, std::size_t at)
{
    std::uint32_t w;
    std::memcpy(&w, data + at, 4);
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 12)
        return 0;
    const std::uint32_t headerCount = Word(data, 0), itemSize = Word(data, 4), itemCount = Word(data, 8);
    const std::uint8_t* bytes = data + 12;
    const auto length = static_cast<std::uint32_t>(size - 12);
    CIpcBlockBuffer buffer(Name(), 1);
    if (!buffer.Lock())
        return 0;
    buffer.RemoveBlocksFrom(1);
    const std::int32_t ids[2] = {1, 2};
    const std::uint32_t sizes[2] = {length, length}, itemSizes[2] = {0, 0};
    buffer.AddBlocks(2, ids, sizes, itemSizes);
    buffer.WriteBlock(1, bytes, length);
    buffer.WriteBlock(2, bytes, length);
    auto& shared = buffer.Buffer();
    shared.SetRecordCount(0, headerCount);
    shared.SetRecordSize(1, itemSize);
    shared.SetRecordCount(1, itemCount);
    CHdrList header;
    if (header.LoadFromIpc(buffer, 1))
        for (const auto& entry : header.Entries())
            (void)entry->data.size();
    CHdrSubList items;
    try
    {
        items.LoadFromIpc(buffer, 2);
    }
    catch (const std::out_of_range&)
    {
        // an item beyond its block: the buffer's documented refusal
    }
    buffer.Unlock();
    return 0;
}
