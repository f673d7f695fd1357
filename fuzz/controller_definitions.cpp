// The survey definitions as the live programs read them from the
// controller's settings buffer: the input becomes the buffer's blocks (per
// block a record count byte, a 16-bit record size and the records), and the
// header list, objects, systems, nodes, observations and the computation
// set-ups from block 6 on are read as the display and the drivers read
// them. A block whose table lies about its records may only be refused with
// the buffer's range error; what was read is walked. A block of items of no
// bytes reads as empty, whatever its count.

#include "surveydb/CAdjDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "core/MultiIPCBuffer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{

constexpr int kMaxBlocks = 12;
constexpr std::uint32_t kMaxRecords = 64;

CIpcBlockBuffer& Settings()
{
    // Kept to the end: the exit handler that removes the buffer uses it.
    static CIpcBlockBuffer* buffer = [] {
        static const std::string name = "KVE_FUZZ_DEFS_" + std::to_string(getpid());
        auto* made = new CIpcBlockBuffer(name, 1);
        std::atexit([] { Kve::ResizableIPCBuffer::RemoveAll(name); });
        return made;
    }();
    return *buffer;
}

/// The input as blocks 1, 2, ...; the rest of the input fills the records.
void WriteBlocks(CIpcBlockBuffer& settings, const std::uint8_t* data, std::size_t size)
{
    settings.RemoveBlocksFrom(1);
    std::size_t at = 0;
    for (std::int32_t id = 1; id <= kMaxBlocks && at + 3 <= size; ++id)
    {
        const std::uint32_t count = std::min<std::uint32_t>(data[at], kMaxRecords);
        // Size 0: a block that is not itemised, which a peer may publish too.
        const std::uint32_t recordSize = (data[at + 1] | (data[at + 2] << 8)) % 4097;
        at += 3;
        const std::uint32_t bytes = std::max<std::uint32_t>(count, 1) * std::max<std::uint32_t>(recordSize, 1);
        settings.AddBlocks(1, &id, &bytes, &recordSize);
        Kve::MultiIPCBuffer& raw = settings.Buffer();
        const auto index = static_cast<std::uint32_t>(id - 1);
        // Adding a block takes size 0 as one record of the whole block.
        raw.SetRecordSize(index, recordSize);
        raw.SetRecordCount(index, count);
        auto* target = static_cast<std::uint8_t*>(raw.GetBlockData(index));
        const std::size_t taken = std::min<std::size_t>(bytes, size - at);
        std::memcpy(target, data + at, taken);
        at += taken;
    }
}

void ReadDefinitions(CIpcBlockBuffer& settings)
{
    CHdrList headers;
    CObjDefList objects;
    CSysDefList systems;
    CNodeDefList nodes;
    CObsDefList observations;
    CAdjDefList adjustments;
    headers.LoadFromIpc(settings, 1);
    objects.LoadFromIpc(settings, 2);
    systems.LoadFromIpc(settings, 3);
    nodes.LoadFromIpc(settings, 4);
    observations.LoadFromIpc(settings, 5);
    adjustments.LoadFromIpc(settings, 6, &observations, &nodes, true);
    const std::size_t counts[] = {objects.GetCount(), systems.GetCount(), nodes.GetCount(), observations.GetCount()};
    for (int block = 2; block <= 5; ++block)
        if (block <= settings.Buffer().GetBlockCount() &&
            settings.Buffer().GetRecordSize(static_cast<std::uint32_t>(block - 1)) == 0 && counts[block - 2] != 0)
            throw std::logic_error("a block of items of no bytes read as " + std::to_string(counts[block - 2]) +
                                   " records");
    std::int32_t setup = 0, node = 0;
    adjustments.FindMainComputation(&objects, &nodes, setup, node);
    for (const auto& system : systems)
        (void)systems.FindSystem(system->nSystemId);
    for (const auto& observation : observations)
        (void)nodes.FindNode(observation->nFromNodeId);
    (void)headers.GetUtcToGps();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    CIpcBlockBuffer& settings = Settings();
    if (!settings.Lock())
        return 0;
    try
    {
        WriteBlocks(settings, data, size);
        ReadDefinitions(settings);
    }
    catch (const std::out_of_range&)
    {
    }
    catch (...)
    {
        settings.Unlock();
        throw;
    }
    settings.Unlock();
    return 0;
}
