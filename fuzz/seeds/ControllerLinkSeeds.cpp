// Seeds of the controller's command link: the settings buffer as the
// controller lays it out for a driver (command, driver record, IO buffer
// name, datum definition, block 18, session texts), read back by a link.

#include "fuzz/seeds/Seeds.h"

#include "core/MultiIPCBuffer.h"
#include "platform/IpcName.h"
#include "programs/drivers/CDrvLinkBase.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <unistd.h>

#include <cstring>
#include <map>

namespace KveFuzz
{

// Publishes a settings buffer in shared memory under a prefix that holds the process id, gives
// eight of its 31 blocks one record each, and copies the raw memory out as the seed. A link opened
// on the same prefix then has to find the expected values. The buffer's owner stays alive while
// the link reads, and the named objects are removed once both are gone.
std::vector<Seed> ControllerLinkSeeds()
{
    using Kve::Drivers::CDrvLinkBase;
    const std::string prefix = "KVE_SEEDS_LINK_" + std::to_string(getpid());
    // Block number: record size (one record each); the rest are empty.
    const std::map<int, std::uint32_t> records = {{1, 40},  {2, CDrvLinkBase::kDriverRecordSize},
                                                  {3, 16},  {9, CDrvLinkBase::kDatumDefinitionSize},
                                                  {18, 4},  {24, 260},
                                                  {28, 260}, {31, 260}};
    std::string bytes;
    {
        CIpcBlockBuffer owner(prefix + "_SETTINGS", 1);
        Require(owner.Lock(), "settings buffer lock");
        std::vector<std::int32_t> ids;
        std::vector<std::uint32_t> sizes;
        for (int block = 1; block <= 31; ++block)
        {
            const auto found = records.find(block);
            ids.push_back(block);
            // A block missing from the map is still declared, with size 4, but its record count is
            // never set: block 4, for example.
            sizes.push_back(found == records.end() ? 4 : found->second);
        }
        Require(owner.AddBlocks(31, ids.data(), sizes.data(), sizes.data()) == 31, "settings blocks");
        for (const auto& [block, size] : records)
        {
            std::vector<std::uint8_t> record(size, 0);
            owner.WriteItem(block, 1, record.data());
            // Blocks are numbered from 1 in WriteItem but from 0 here, so block 18 is counted at
            // index 17.
            owner.Buffer().SetRecordCount(static_cast<std::uint32_t>(block - 1), 1);
        }
        std::vector<std::uint8_t> driver(CDrvLinkBase::kDriverRecordSize, 0);
        const float interval = 0.5f;
        std::memcpy(driver.data() + 40, &interval, 4);
        // Copies ten characters without a terminator; the zero-filled record supplies it, so the
        // record must reach past byte 90.
        std::memcpy(driver.data() + 80, "DrvKelbrin", 10);
        owner.WriteItem(2, 1, driver.data());
        // As long as block 3's record, 16 bytes, with zeros after the text.
        char io[16] = "KVE_IO_7";
        owner.WriteItem(3, 1, io);
        std::int32_t value = 18;
        owner.WriteItem(18, 1, &value);
        char text[260] = "Line 12";
        owner.WriteItem(28, 1, text);
        const auto* view = static_cast<const char*>(owner.Buffer().GetDataSegment()->View());
        // Taken while the lock is still held, with an explicit length because the data is full of
        // zero bytes.
        bytes.assign(view, static_cast<std::size_t>(owner.Buffer().GetSize()));
        owner.Unlock();
        CDrvLinkBase link(prefix);
        Require(link.ReadSettingsBuffer() && link.ioBufferName == "KVE_IO_7" && link.Interval() == 0.5 &&
                    link.block18Value == 18,
                "controller link settings");
    }
    Kve::Platform::RemoveIpcObjectsWithPrefix(prefix);
    return {{"driver-settings", bytes}};
}

} // namespace KveFuzz
