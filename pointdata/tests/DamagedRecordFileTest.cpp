// Damaged record files: seeded mutations of a good file (header, stream
// index, metadata record, chained records, a dead record) fed to every
// reading path of the record file and its iterators, through an in-memory
// back-end and through the three file back-ends. A reader may refuse the
// file or stop early; it must not crash, allocate for counts the bytes do
// not hold, loop for ever or write a single byte.

#include "core/tests/MutationSupport.h"
#include "pointdata/genbin2/CFileIterator.h"
#include "pointdata/genbin2/File.h"
#include "pointdata/genbin2/FileInfo.h"
#include "pointdata/tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

using namespace Kve::GenBin2;
using namespace PointDataTest;

namespace
{

// Byte I/O over a string that counts every attempt to write.
class WatchedMemoryIO : public IFileIO
{
public:
    WatchedMemoryIO(std::string bytes, int* writes) : bytes_(std::move(bytes)), writes_(writes) {}

    bool Open(const std::string& path, bool, bool truncate, bool* existed) override
    {
        if (existed)
            *existed = true;
        if (truncate)
            ++*writes_;
        path_ = path;
        open_ = true;
        pos_ = 0;
        return true;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    std::string Path() const override { return path_; }
    std::uint32_t Seek(std::int64_t offset, int whence) override
    {
        const std::int64_t base = whence == 0 ? 0 : whence == 1 ? std::int64_t(pos_) : std::int64_t(bytes_.size());
        if (base + offset >= 0)
            pos_ = static_cast<std::uint64_t>(base + offset);
        return static_cast<std::uint32_t>(pos_);
    }
    std::uint32_t Tell() override { return static_cast<std::uint32_t>(pos_); }
    void Write(const void*, std::uint32_t) override
    {
        ++*writes_;
        throw std::runtime_error("written");
    }
    std::uint32_t Read(void* data, std::uint32_t n) override
    {
        const std::uint64_t k = pos_ >= bytes_.size() ? 0 : std::min<std::uint64_t>(n, bytes_.size() - pos_);
        std::memcpy(data, bytes_.data() + pos_, k);
        pos_ += k;
        return static_cast<std::uint32_t>(k);
    }
    void Flush() override {}

private:
    std::string bytes_;
    int* writes_;
    std::string path_;
    std::uint64_t pos_ = 0;
    bool open_ = false;
};

std::string ToString(const std::vector<char>& v) { return {v.begin(), v.end()}; }

// Three streams with metadata, a record replaced by a longer one (leaving a
// dead record) and records of several sizes.
std::string GoodRecordFile(const TempDir& dir)
{
    const std::string path = dir.File("good.gb2");
    {
        File f(File::IoStd);
        EXPECT_TRUE(f.Open(path, File::Write));
        for (int i = 0; i < 6; ++i)
        {
            const std::string a(static_cast<std::size_t>(1 + i * 7), static_cast<char>('a' + i));
            f.AppendRecord({2010, 1, 1}, 19, 7, a.data(), static_cast<std::uint32_t>(a.size()));
            f.AppendRecord({2011, 1, 1}, 20, 1, "raw", 3);
            if (i % 2 == 0)
                f.AppendRecord({1010, 0, 0}, 15, 3, "history", 7);
        }
        f.MetaFor({2010, 1, 1})["unit"] = "m";
        f.MetaFor({2011, 1, 1})["list"][0] = 1;
        StreamRecords list;
        f.ListStreamRecords({2010, 1, 1}, &list);
        f.ReplaceRecord({2010, 1, 1}, 19, 7, list.records.at(2).offset, "much longer payload", 19);
        f.Close();
    }
    return ToString(ReadAll(path));
}

// Walks every reading path; returns the number of records seen so that the
// caller can bound it.
std::uint64_t ReadEverything(File& f)
{
    std::uint64_t seen = 0;
    const std::uint64_t bound = f.MaxChainSteps() + 2;
    int version = 0, layout = 0;
    std::string name;
    f.ReadHeaderInfo(&version, &layout, &name);
    FileInfo info(f);
    (void)info.Find(-1, -1, -1);
    std::vector<StreamKey> keys;
    for (const StreamEntry& e : f.Index().ListAll())
    {
        keys.push_back(e.key);
        StreamRecords list;
        f.ListStreamRecords(e.key, &list);
        EXPECT_LE(list.records.size(), bound);
        for (const RecordInfo& r : list.records)
        {
            std::vector<char> payload;
            if (f.SeekTo(r.offset + f.RecordHeaderSize()))
                f.ReadPayload(r.header, payload);
            ++seen;
        }
        RecordHeader h;
        std::vector<char> payload;
        f.ReadFirstRecord(e.key, &h, &payload);
        if (f.ReadLastRecord(e.key, &h, &payload))
        {
            std::uint64_t steps = 0;
            while (steps++ < bound && f.SeekToPreviousRecord(h) && f.ReadRecordHeader(&h))
                ++seen;
        }
        (void)f.MetaForSlot(static_cast<std::uint16_t>(e.slot));
    }
    FileList files(&f);
    CFileIteratorAll all(&files);
    std::uint64_t steps = 0;
    while (all.Next() && ++steps <= bound)
        if (steps % 2 ? !all.ReadPayload() : !all.SkipPayload())
            break;
    EXPECT_LE(steps, bound) << "the record walk does not end";
    seen += steps;
    for (const StreamKey& key : keys)
    {
        CFileIteratorStream stream(&files, key.part1, key.part2, key.part3);
        steps = 0;
        while (stream.Next() && ++steps <= bound)
            stream.ReadPayload();
        EXPECT_LE(steps, bound) << "a stream walk does not end";
    }
    CFileIteratorMultiStream multi(&files, keys);
    steps = 0;
    while (multi.Next() && ++steps <= bound * std::max<std::size_t>(1, keys.size()))
        multi.ReadPayload();
    EXPECT_LE(steps, bound * std::max<std::size_t>(1, keys.size())) << "the merged walk does not end";
    return seen;
}

// Opens a copy in memory for reading (and raw reading); the reader must not
// write, throw, or allocate far beyond the bytes there. True when the file
// was taken for reading.
bool ReadInMemory(const std::string& bytes, KveTest::AllocationGuard& guard)
{
    bool taken = false;
    for (int mode : {File::Read, File::RawRead})
    {
        int writes = 0;
        guard.Reset();
        try
        {
            File f(nullptr, std::make_unique<WatchedMemoryIO>(bytes, &writes));
            if (f.Open("damaged.gb2", mode))
            {
                taken = taken || mode == File::Read;
                ReadEverything(f);
            }
            f.Close();
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << "exception escaped: " << e.what();
        }
        EXPECT_EQ(writes, 0);
        EXPECT_LE(guard.Largest(), KveTest::AllocationLimit(bytes.size()));
    }
    return taken;
}

// Through a file back-end: for reading, and for writing without a change (a
// damaged file is refused or taken as it is; either way its bytes stay).
void ReadOnDisk(const TempDir& dir, const std::string& bytes, int ioKind)
{
    const std::string path = dir.File("damaged.gb2");
    const std::vector<char> original(bytes.begin(), bytes.end());
    WriteAll(path, original);
    try
    {
        File f(ioKind);
        if (f.Open(path, File::Read))
            ReadEverything(f);
        f.Close();
        if (!bytes.empty())
        {
            File w(ioKind);
            if (w.Open(path, File::Write))
                ReadEverything(w);
        }
    }
    catch (const std::exception& e)
    {
        ADD_FAILURE() << "exception escaped: " << e.what();
    }
    EXPECT_EQ(ReadAll(path), original) << "a reader changed the file";
}

} // namespace

TEST(DamagedRecordFile, RandomMutationsAreRefusedOrReadSafely)
{
    TempDir dir;
    const std::string good = GoodRecordFile(dir);
    ASSERT_GT(good.size(), 14620u);
    {
        File f(File::IoStd);
        ASSERT_TRUE(f.Open(dir.File("good.gb2"), File::Read));
        EXPECT_GT(ReadEverything(f), 20u);
    }
    // The index record is mostly zeros: most edits go where the reader looks
    // (header, the index's used entries, the records after the index).
    const std::size_t recordsAt = 14620;
    const std::string head = good.substr(0, 256 + 20 + 8 + 5 * 24);
    const std::string tail = good.substr(recordsAt);
    KveTest::Mutator mutate(20261217);
    KveTest::AllocationGuard guard;
    int taken = 0;
    for (int i = 0; i < 3000; ++i)
    {
        SCOPED_TRACE(i);
        std::string damaged;
        switch (i % 3)
        {
        case 0:
            damaged = mutate.Mutate(head) + good.substr(head.size());
            break;
        case 1:
            damaged = good.substr(0, recordsAt) + mutate.Mutate(tail);
            break;
        default:
            damaged = mutate.Mutate(good);
            break;
        }
        taken += ReadInMemory(damaged, guard);
        if (i % 25 == 0)
            ReadOnDisk(dir, damaged, (i / 25) % 3);
        if (HasFailure())
            break;
    }
    // Most damage leaves a file that opens: the walks past the damage ran.
    EXPECT_GT(taken, 600);
}

TEST(DamagedRecordFile, HugeCountsAndLinksAtEveryInterpretedOffsetAndEveryCut)
{
    TempDir dir;
    const std::string good = GoodRecordFile(dir);
    KveTest::AllocationGuard guard;
    // Every field of the header, of the used index entries and of the first
    // records (sizes, links, slots).
    const std::string prefix = good.substr(0, 256 + 20 + 8 + 5 * 24);
    for (const std::string& p : KveTest::CountsAtEveryOffset(prefix))
    {
        ReadInMemory(p + good.substr(prefix.size()), guard);
        if (HasFailure())
            return;
    }
    const std::string records = good.substr(14620, 200);
    for (const std::string& r : KveTest::CountsAtEveryOffset(records))
    {
        ReadInMemory(good.substr(0, 14620) + r + good.substr(14620 + records.size()), guard);
        if (HasFailure())
            return;
    }
    // Cut at every length around the structures, and at a stride elsewhere.
    for (std::size_t n = 0; n <= good.size(); n += (n < 400 || n > 14500) ? 1 : 97)
    {
        ReadInMemory(good.substr(0, n), guard);
        if (n % 11 == 0)
            ReadOnDisk(dir, good.substr(0, n), static_cast<int>(n % 3));
        if (HasFailure())
            return;
    }
}
