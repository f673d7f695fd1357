// Seeds of the shared-memory header list target: header lists published by
// CHdrList::SaveToIpc (one entry, three entries with payloads, one of a
// meta data record's size), their block copied out with its record count
// and read back; the sub-list words give items of 16 bytes.

#include "fuzz/seeds/Seeds.h"

#include "core/ResizableIPCBuffer.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <unistd.h>

#include <cstring>
#include <vector>

namespace KveFuzz
{

namespace
{

std::string Published(const CHdrList& header, const std::string& name)
{
    CIpcBlockBuffer buffer(name, 1);
    Require(buffer.Lock(), "header buffer lock");
    const std::int32_t id = 1;
    const std::uint32_t size = 0, itemSize = 0;
    buffer.AddBlocks(1, &id, &size, &itemSize);
    Require(header.SaveToIpc(buffer, 1), "header publish");
    auto& shared = buffer.Buffer();
    const std::uint32_t count = shared.GetRecordCount(0), bytes = shared.GetBlockSize(0);
    const std::uint32_t words[3] = {count, 16, std::min<std::uint32_t>(bytes / 16, 4)};
    std::string seed(reinterpret_cast<const char*>(words), sizeof words);
    seed.append(static_cast<const char*>(shared.GetBlockData(0)), bytes);
    CHdrList back;
    Require(back.LoadFromIpc(buffer, 1) && back.Entries().size() == header.Entries().size(), "header read back");
    buffer.Unlock();
    return seed;
}

} // namespace

std::vector<Seed> HeaderIpcSeeds()
{
    const std::string prefix = "KVE_SEEDS_HDR_" + std::to_string(getpid()) + "_";
    std::vector<Seed> seeds;
    {
        CHdrList h;
        h.AddRecord(149, 4, nullptr, 120);
        seeds.push_back({"one-entry", Published(h, prefix + "1")});
    }
    {
        CHdrList h;
        std::uint8_t unit[48] = {};
        std::memcpy(unit, "Meters", 6);
        h.AddRecord(153, 48, unit, -1);
        h.AddRecord(215, 4, nullptr, 24);
        std::uint8_t node[56] = {1, 0, 0, 0, 1};
        std::memcpy(node + 8, "Antenna", 7);
        h.AddRecord(201, 56, node, -1);
        seeds.push_back({"three-entries", Published(h, prefix + "3")});
    }
    {
        CHdrList h;
        std::vector<std::uint8_t> meta(1280, 0);
        std::memcpy(meta.data() + 348, "Line 7", 6);
        h.AddRecord(233, 1280, meta.data(), -1);
        seeds.push_back({"meta-record", Published(h, prefix + "M")});
    }
    for (const char* suffix : {"1", "3", "M"})
        Kve::ResizableIPCBuffer::RemoveAll(prefix + suffix);
    return seeds;
}

} // namespace KveFuzz
