// Seeds of the display's block reads: a controller buffer as its owner
// writes it, with records, a text item and a block of larger records.

#include "fuzz/seeds/Seeds.h"

#include "core/MultiIPCBuffer.h"
#include "programs/display/engine/BlockRecords.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <unistd.h>

#include <cstring>

namespace KveFuzz
{

// Fills a named shared buffer under its lock, checks it through the display's own read functions,
// and copies the raw data segment out as one seed. The copy is taken before the unlock, and the
// buffer's name is removed only after the owner has gone out of scope.
std::vector<Seed> DisplayBlockSeeds()
{
    const std::string name = "KVE_SEEDS_DISPLAY_BLOCKS_" + std::to_string(getpid());
    std::string bytes;
    {
        CIpcBlockBuffer owner(name, 1);
        Require(owner.Lock(), "display block buffer lock");
        const std::int32_t ids[] = {2, 18, 95};
        const std::uint32_t itemSizes[] = {32, 64, 200};
        // Block size over item size gives the room: 96 / 32 = 3 records, 64 / 64 = 1 and 400 / 200
        // = 2, of which the last block uses one.
        const std::uint32_t sizes[] = {3 * 32, 64, 2 * 200};
        Require(owner.AddBlocks(3, ids, sizes, itemSizes) == 3, "display blocks");
        for (int item = 1; item <= 3; ++item)
        {
            std::uint8_t record[32] = {};
            std::memset(record, 'a' + item, sizeof record);
            owner.WriteItem(1, item, record);
        }
        // SetRecordCount numbers blocks from 0, while WriteItem and the readers number blocks and
        // items from 1, so block 1 is index 0 here.
        owner.Buffer().SetRecordCount(0, 3);
        char text[64] = "Survey line 12";
        owner.WriteItem(2, 1, text);
        owner.Buffer().SetRecordCount(1, 1);
        std::uint8_t heights[200] = {};
        const std::int32_t vessel = 1;
        std::memcpy(heights + 24, &vessel, 4);
        owner.WriteItem(3, 1, heights);
        owner.Buffer().SetRecordCount(2, 1);
        Require(Kve::BlockRecordCount(owner, 1) == 3 && Kve::ReadBlockText(owner, 2, 1) == text &&
                    Kve::ReadBlockItem(owner, 3, 1).size() == 200,
                "display block records");
        const auto* view = static_cast<const char*>(owner.Buffer().GetDataSegment()->View());
        bytes.assign(view, static_cast<std::size_t>(owner.Buffer().GetSize()));
        owner.Unlock();
    }
    Kve::ResizableIPCBuffer::RemoveAll(name);
    return {{"records-text-heights", bytes}};
}

} // namespace KveFuzz
