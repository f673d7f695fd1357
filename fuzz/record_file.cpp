// GenBin2 record files: opened for reading and raw reading, then every
// reading path walked (index, stream lists, first and last records backwards,
// the three iterators), each walk bounded by the file's own chain limit.

#include "fuzz/FuzzInput.h"
#include "pointdata/genbin2/CFileIterator.h"
#include "pointdata/genbin2/File.h"
#include "pointdata/genbin2/FileInfo.h"

#include <algorithm>
#include <stdexcept>

using namespace Kve::GenBin2;

namespace
{

void Bounded(std::uint64_t steps, std::uint64_t bound, const char* walk)
{
    if (steps > bound)
        throw std::logic_error(std::string("a record walk does not end: ") + walk);
}

void ReadEverything(File& f, std::uint64_t fileSize)
{
    int version = 0, layout = 0;
    std::string name;
    f.ReadHeaderInfo(&version, &layout, &name);
    // The loops stop at the most records a file of this size can chain; the
    // checks hold each walk to the file's own bound as it then stands (a
    // damaged header can change the record header's size while it is read).
    const std::uint64_t bound = fileSize + 3;
    FileInfo info(f);
    (void)info.Find(-1, -1, -1);
    std::vector<StreamKey> keys;
    for (const StreamEntry& e : f.Index().ListAll())
    {
        keys.push_back(e.key);
        StreamRecords list;
        f.ListStreamRecords(e.key, &list);
        // The file's own bound as it stands: a damaged header can change the
        // record header's size, and so the bound, while the file is read.
        Bounded(list.records.size(), f.MaxChainSteps() + 2, "stream list");
        for (const RecordInfo& r : list.records)
        {
            std::vector<char> payload;
            if (f.SeekTo(r.offset + f.RecordHeaderSize()))
                f.ReadPayload(r.header, payload);
        }
        RecordHeader h;
        std::vector<char> payload;
        f.ReadFirstRecord(e.key, &h, &payload);
        if (f.ReadLastRecord(e.key, &h, &payload))
        {
            std::uint64_t steps = 0;
            while (steps++ < bound && f.SeekToPreviousRecord(h) && f.ReadRecordHeader(&h))
            {
            }
        }
        (void)f.MetaForSlot(static_cast<std::uint16_t>(e.slot));
    }
    FileList files(&f);
    CFileIteratorAll all(&files);
    std::uint64_t steps = 0;
    while (all.Next() && ++steps <= bound)
        if (steps % 2 ? !all.ReadPayload() : !all.SkipPayload())
            break;
    Bounded(steps, f.MaxChainSteps() + 2, "all records");
    for (const StreamKey& key : keys)
    {
        CFileIteratorStream stream(&files, key.part1, key.part2, key.part3);
        steps = 0;
        while (stream.Next() && ++steps <= bound)
            stream.ReadPayload();
        Bounded(steps, f.MaxChainSteps() + 2, "one stream");
    }
    const std::uint64_t multiBound = bound * std::max<std::size_t>(1, keys.size());
    CFileIteratorMultiStream multi(&files, keys);
    steps = 0;
    while (multi.Next() && ++steps <= multiBound)
        multi.ReadPayload();
    Bounded(steps, (f.MaxChainSteps() + 2) * std::max<std::size_t>(1, keys.size()), "merged streams");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KveFuzz::MemoryFile file(data, size);
    for (int mode : {File::Read, File::RawRead})
    {
        File f(size % 2 ? File::IoStd : File::IoMapped);
        if (f.Open(file.Path(), mode))
            ReadEverything(f, size);
        f.Close();
    }
    return 0;
}
