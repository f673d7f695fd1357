// File list with an open-file limit, and the iterators walking it.

#include "pointdata/genbin2/FileList.h"
#include "pointdata/IProgress.h"
#include "pointdata/genbin2/CFileIterator.h"
#include "pointdata/genbin2/FileInfo.h"
#include "pointdata/genbin2/RecordModifier.h"
#include "pointdata/tests/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kve::GenBin2;
using PointDataTest::TempDir;

namespace
{

// n record files, each with `records` records of stream (1000, i % 3, 0).
struct Files
{
    // Declared before files, so it is destroyed after them: the File objects are gone before the
    // directory object that supplied their paths.
    TempDir dir;
    std::vector<std::unique_ptr<File>> files;

    // Each round r appends one record to {1000, 0, 0} and then one to {1001, 0, 0}, so a file
    // holds 2 * records of them. Files whose index is in skipStreamIn get the 1001 records only.
    Files(int n, int records, const std::vector<int>& skipStreamIn = {})
    {
        for (int i = 0; i < n; ++i)
        {
            const std::string path = dir.File("f" + std::to_string(i));
            File w(File::IoFStream);
            w.Open(path, File::Write);
            const bool skip =
                std::find(skipStreamIn.begin(), skipStreamIn.end(), i) != skipStreamIn.end();
            for (int r = 0; r < records; ++r)
            {
                // The text names file and round but not the stream: "2:1" is stored in both
                // streams of file 2. Tests can therefore check visiting order from payloads alone.
                const std::string payload = std::to_string(i) + ":" + std::to_string(r);
                if (!skip)
                    w.AppendRecord({1000, 0, 0}, 5, 1, payload.data(),
                                   static_cast<std::uint32_t>(payload.size()));
                w.AppendRecord({1001, 0, 0}, 6, 1, payload.data(),
                               static_cast<std::uint32_t>(payload.size()));
            }
            w.Close();
            // The writer is closed before the same path is opened again. The File kept here is the
            // one the tests hand to lists, and it is opened for writing because the modifier test
            // rewrites records through it.
            files.push_back(std::make_unique<File>(File::IoFStream));
            files.back()->Open(path, File::Write);
        }
    }
    // The pointers are borrowed: files keeps ownership, so this fixture must outlive the lists and
    // iterators that use them.
    std::vector<File*> Raw() const
    {
        std::vector<File*> out;
        for (const auto& f : files)
            out.push_back(f.get());
        return out;
    }
    // Asks each File itself, so the limit is checked against real open states and not against the
    // list's own bookkeeping.
    int OpenCount() const
    {
        return static_cast<int>(
            std::count_if(files.begin(), files.end(), [](const auto& f) { return f->IsOpen(); }));
    }
};

// Call it only after Next() has returned true. ReadPayload() has to come first, since Payload()
// hands out what that call fetched.
std::string PayloadText(CFileIterator& it)
{
    it.ReadPayload();
    return {it.Payload().begin(), it.Payload().end()};
}

} // namespace

TEST(FileList, StaysWithinItsLimitAndReopensWhereFilesWere)
{
    Files set(150, 2);
    FileList list;
    list.SetLimit(64);
    for (File* f : set.Raw())
        list.Add(f);
    // Files are added one by one, so the last 64 stay open and the earliest are closed. The front
    // of the open order is the most recently used index, here 149.
    EXPECT_EQ(set.OpenCount(), 64);
    EXPECT_EQ(list.OpenOrder().front(), 149);
    EXPECT_FALSE(set.files[0]->IsOpen());

    // Walking one stream over all 150 files touches every file in turn.
    CFileIteratorStream stream(&list, 1000, 0, 0);
    // 150 files with 2 records each in this stream.
    EXPECT_EQ(stream.Count(), 300);
    std::vector<std::string> seen;
    while (stream.Next())
    {
        seen.push_back(PayloadText(stream));
        // Checked after every record, so going over the limit in the middle of the walk fails too,
        // not just at its end.
        ASSERT_LE(set.OpenCount(), 64);
    }
    ASSERT_EQ(seen.size(), 300u);
    EXPECT_EQ(seen.front(), "0:0");
    // Files are walked in index order with 2 records each: 149 * 2 + 1 = 299 is the second record
    // of the last file.
    EXPECT_EQ(seen[299], "149:1");

    // Every record of every file, with positions kept across evictions.
    CFileIteratorAll all(&list);
    int records = 0;
    while (all.Next())
    {
        // Records with slot 0 are left out of the count, which must come to 150 files * 2 rounds *
        // 2 streams = 600.
        if (all.Header().slot != 0)
            ++records;
        // The payload is passed over without being read. Other files are opened and closed during
        // the walk, so a position lost on reopening would upset the count.
        ASSERT_TRUE(all.SkipPayload());
    }
    EXPECT_EQ(records, 600);
    EXPECT_LE(set.OpenCount(), 64);
    // The unique_ptrs in set still own the files. The list must not delete them here, or they
    // would be deleted a second time when set goes.
    list.Clear(false);
    EXPECT_EQ(set.files.size(), 150u);
}

TEST(FileList, SetFilesClosesTheLowestIndexes)
{
    Files set(150, 1);
    FileList list;
    list.SetFiles(set.Raw());
    // No limit is set, so the default of 100 applies: of 150 files the indexes 0 to 49 are closed
    // and 50 to 149 stay open.
    EXPECT_EQ(set.OpenCount(), 100);
    EXPECT_FALSE(set.files[49]->IsOpen());
    EXPECT_TRUE(set.files[50]->IsOpen());
    EXPECT_EQ(list.OpenOrder().front(), 149);
    // File 0 was closed, so it is reopened and moves to the front. Index 50, the least recently
    // used, is closed to make room, and the count stays at 100.
    list.Access(0);
    EXPECT_TRUE(set.files[0]->IsOpen());
    EXPECT_FALSE(set.files[50]->IsOpen());
    EXPECT_EQ(list.OpenOrder().front(), 0);
    EXPECT_EQ(list.OpenOrder().size(), 100u);
}

TEST(FileIterators, StreamSkipsFilesWithoutItAndMultiStreamMergesInFileOrder)
{
    Files set(3, 2, {1});
    FileList list(set.Raw());
    CFileIteratorStream stream(&list, 1000, 0, 0);
    // File 1 was written without stream 1000, which leaves files 0 and 2 with 2 records each.
    EXPECT_EQ(stream.Count(), 4);
    std::vector<std::string> got;
    while (stream.Next())
        got.push_back(PayloadText(stream));
    EXPECT_EQ(got, (std::vector<std::string>{"0:0", "0:1", "2:0", "2:1"}));

    // The keys are given with 1001 first, yet records must come out by file and offset, not by key
    // order. Files 0 and 2 supply 4 records each and file 1 supplies 2, 10 in all.
    CFileIteratorMultiStream merged(&list, std::vector<StreamKey>{{1001, 0, 0}, {1000, 0, 0}});
    EXPECT_EQ(merged.Count(), 10);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order;
    got.clear();
    while (merged.Next())
    {
        order.emplace_back(merged.FileIndex(), merged.Offset());
        got.push_back(PayloadText(merged));
    }
    // Pairs compare by file index first and by offset within the same file.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(got.size(), 10u);
    EXPECT_EQ(got[0], "0:0");
    // File 0 fills places 0 to 3, so place 4 is the first record of file 1.
    EXPECT_EQ(got[4], "1:0");

    // Requested records: offsets sorted per file, a bad offset drops the rest.
    const std::uint32_t first0 = set.files[0]->FindStream({1000, 0, 0})->first;
    const std::uint32_t last0 = set.files[0]->FindStream({1001, 0, 0})->last;
    const std::uint32_t last2 = set.files[2]->FindStream({1001, 0, 0})->last;
    // first0 + 1 is no record header (its slot reads as 0x0300)
    CFileIterateRequestedRecords req(&list, {{2, {last2}}, {0, {last0, first0 + 1, first0}}});
    // Counts the offsets asked for, 1 + 3, including those that are never delivered.
    EXPECT_EQ(req.Total(), 4);
    got.clear();
    while (req.Next())
        got.push_back(PayloadText(req));
    // File 0 comes first although it was listed second. Its offsets are tried as first0, first0 +
    // 1, last0: the first gives "0:0", the second fails and takes last0 with it. The failure ends
    // file 0 only, so file 2 still gives "2:1".
    EXPECT_EQ(got, (std::vector<std::string>{"0:0", "2:1"}));
}

TEST(RecordModifier, RewritesInPlaceReportsProgressAndRestoresPositions)
{
    Files set(1, 200);
    FileList list(set.Raw());
    File& f = *set.files[0];
    StreamRecords records;
    f.ListStreamRecords({1000, 0, 0}, &records);
    ASSERT_EQ(records.records.size(), 200u);
    std::vector<std::vector<char>> objects(200);
    std::vector<RecordInfo> items;
    for (std::size_t i = 0; i < 200; ++i)
    {
        objects[i] = {'Z'};
        RecordInfo info = records.records[i];
        // items keeps pointers into objects, so objects must not grow or shrink from here on.
        // Assigning new contents to its elements, as the second pass does, leaves the pointers
        // valid.
        info.object = &objects[i];
        items.push_back(info);
    }
    struct Recorder : IProgress
    {
        std::vector<int> percents;
        // Higher than any percentage reported, so the first pass runs to its end.
        int stopAt = 1000;
        bool Report(double fraction, std::string caption, std::string) override
        {
            EXPECT_EQ(caption, "Modifying records...");
            // Adding 0.5 rounds to the nearest percent. A plain cast could lose one: 0.29 * 100 is
            // slightly below 29 in doubles and would become 28.
            percents.push_back(static_cast<int>(fraction * 100 + 0.5));
            return percents.back() < stopAt;
        }
    } progress;
    // An arbitrary place that the modifier must return to once it has finished.
    f.SeekTo(300);
    RecordModifier modifier;
    modifier.SetFiles(&list);
    EXPECT_TRUE(modifier.ModifyRecords(items, &progress));
    // 200 records give 99 reports, from 1 to 99: one for each whole percent, with none for 0 or
    // 100.
    ASSERT_EQ(progress.percents.size(), 99u);
    EXPECT_EQ(progress.percents.front(), 1);
    EXPECT_EQ(progress.percents.back(), 99);
    EXPECT_EQ(f.Position(), 300u);
    RecordHeader h;
    std::vector<char> payload;
    ASSERT_TRUE(modifier.ReadRecordAt(0, records.records[7].offset, &h, &payload));
    // The stored payload was "0:7". The one-byte object replaces the first byte, and the rest of
    // the record stays as it was.
    EXPECT_EQ(std::string(payload.begin(), payload.end()), "Z:7");

    // Stopping at 50 % leaves the rest untouched.
    for (auto& o : objects)
        o = {'Y'};
    progress.percents.clear();
    progress.stopAt = 50;
    modifier.ModifyRecords(items, &progress);
    modifier.ReadRecordAt(0, records.records[100].offset, &h, &payload);
    // The report of 50 returns false, as 50 < 50 does not hold. Record 100 is already rewritten by
    // then and record 102 is not; 101 is left unchecked.
    EXPECT_EQ(payload[0], 'Y');
    modifier.ReadRecordAt(0, records.records[102].offset, &h, &payload);
    EXPECT_EQ(payload[0], 'Z');

    // One byte longer than stored: refused, nothing written.
    const std::vector<char> longer(h.size + 1, 'L');
    EXPECT_FALSE(modifier.WriteInPlace(0, records.records[102].offset, h, longer, true));
    modifier.ReadRecordAt(0, records.records[102].offset, &h, &payload);
    EXPECT_EQ(payload[0], 'Z');
}

TEST(FileInfo, WildcardLookups)
{
    Files set(1, 1);
    FileInfo info(*set.files[0]);
    EXPECT_TRUE(info.IsValid());
    // -1 matches any value in its place. The file has two streams, {1000, 0, 0} and {1001, 0, 0},
    // and only one of them has 1001 as its first number.
    EXPECT_EQ(info.Find(-1, -1, -1).size(), 2u);
    EXPECT_EQ(info.Find(1001, -1, -1).size(), 1u);
    // A lookup without a match returns a default entry, so callers have to compare against that.
    EXPECT_EQ(info.FindFirst(7, 7, 7), StreamEntry{});
    EXPECT_TRUE(info.HasKind(1000));
    FileInfo reread(*set.files[0]);
    EXPECT_TRUE(reread.IsValid());
    EXPECT_EQ(reread.Streams(), info.Streams());
}
