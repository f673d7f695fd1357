// The record file: byte layout, appending, replacing, reopening and refusing
// files that are not ours.

#include "pointdata/genbin2/CFileIterator.h"
#include "pointdata/genbin2/DummyFormatter.h"
#include "pointdata/genbin2/File.h"
#include "pointdata/genbin2/FileInfo.h"
#include "pointdata/tests/RunTool.h"
#include "pointdata/tests/SparseMemoryIO.h"
#include "pointdata/tests/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

using namespace Kve::GenBin2;
using namespace PointDataTest;

namespace
{

// A descriptor whose name and version the test chooses. The name decides whether a file is
// accepted as its own, and the default version 3 is what the layout and reopening tests expect to
// find in the file header.
class NamedFormat : public DummyFormatter
{
public:
    explicit NamedFormat(std::string name, int version = 3)
        : name_(std::move(name)), version_(version)
    {
    }
    std::string Name() const override { return name_; }
    std::int32_t Version() const override { return version_; }

private:
    std::string name_;
    int version_;
};

// A literal passed here first becomes a std::string, which ends at the first null character, so
// "\x01\x00" yields a single byte.
std::vector<char> Bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

// Copies the bytes instead of casting the pointer, since the fields need not be aligned. The value
// is taken in the byte order of the machine, and the caller must make sure that four bytes exist
// at the offset.
std::uint32_t U32(const std::vector<char>& b, std::size_t at)
{
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Payload of record r of a stream, read along its links.
std::vector<std::string> WalkForward(File& f, const StreamKey& key)
{
    std::vector<std::string> out;
    StreamRecords list;
    f.ListStreamRecords(key, &list);
    for (const auto& r : list.records)
    {
        std::vector<char> payload;
        // ReadPayload reads from the current position, so the file is first moved past the 20-byte
        // record header to where the payload starts.
        f.SeekTo(r.offset + 20);
        f.ReadPayload(r.header, payload);
        out.emplace_back(payload.begin(), payload.end());
    }
    return out;
}

std::vector<std::string> WalkBackward(File& f, const StreamKey& key)
{
    // Starts at the last record and follows the links to the previous one until a step fails, then
    // returns the payloads in file order so that they compare directly with WalkForward. Each
    // header read replaces h, which the next step back needs. A stream without records gives an
    // empty list. An empty payload would end the walk, because ReadPayload reports it as a
    // failure.
    std::vector<std::string> out;
    RecordHeader h;
    std::vector<char> payload;
    if (!f.ReadLastRecord(key, &h, &payload))
        return out;
    out.emplace_back(payload.begin(), payload.end());
    while (f.SeekToPreviousRecord(h) && f.ReadRecordHeader(&h) && f.ReadPayload(h, payload))
        out.emplace_back(payload.begin(), payload.end());
    return {out.rbegin(), out.rend()};
}

} // namespace

TEST(RecordFile, NewFileHasTheFixedLayout)
{
    TempDir dir;
    NamedFormat format("ABCDEFGHIJKLMNOPQRST"); // 20 characters: stored as 19
    const std::string path = dir.File("a.gb2");
    {
        File f(&format, File::IoFStream);
        ASSERT_TRUE(f.Open(path, File::Write));
        ASSERT_TRUE(f.AppendRecord({1000, 0, 0}, 7, 3, "hello", 5));
        f.Close();
    }
    const auto b = ReadAll(path);
    // The file header takes 256 bytes, the header of the index record 20 and the index 14344,
    // which puts the first record at 14620. That record adds its 20-byte header and five bytes of
    // payload.
    ASSERT_EQ(b.size(), 14620u + 20 + 5);
    EXPECT_EQ(U32(b, 0), 1u);
    EXPECT_EQ(U32(b, 4), 3u);
    // The name field covers bytes 8 to 27. Its last byte stays null, which leaves room for 19 of
    // the 20 characters.
    EXPECT_EQ(std::string(b.data() + 8, 19), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(b[27], '\0');
    EXPECT_EQ(U32(b, 28), 2u);
    EXPECT_EQ(U32(b, 32), 256u);
    EXPECT_TRUE(std::all_of(b.begin() + 36, b.begin() + 256, [](char c) { return c == 0; }));
    // index record header: slot 0, size 14344, type 1, version 2
    EXPECT_EQ(b[256], 0);
    // Record header fields are packed: a 16-bit slot at 0, the 32-bit size at 2, the type at 6 and
    // the version at 8. The size is therefore not aligned to four bytes.
    EXPECT_EQ(U32(b, 258), 14344u);
    EXPECT_EQ(b[262], 1);
    EXPECT_EQ(b[264], 2);
    EXPECT_EQ(U32(b, 276), 1u); // index version
    EXPECT_EQ(U32(b, 280), 1u); // one stream
    EXPECT_EQ(U32(b, 284), 1u); // slot
    EXPECT_EQ(U32(b, 288), 1000u);
    // The stream holds a single record, so its first and last offsets are the same.
    EXPECT_EQ(U32(b, 300), 14620u); // first
    EXPECT_EQ(U32(b, 304), 14620u); // last
    EXPECT_EQ(U32(b, 308), 1u);     // count
    EXPECT_EQ(std::string(b.data() + 14640, 5), "hello");
}

TEST(RecordFile, IndependentReaderAgreesWithTheLibrary)
{
    TempDir dir;
    const std::string path = dir.File("b.gb2");
    {
        File f(File::IoStd);
        ASSERT_TRUE(f.Open(path, File::Write));
        for (int i = 0; i < 5; ++i)
        {
            // Two streams are filled in turn, so the links of each have to jump over the records
            // of the other. Payloads of two and three bytes also make the distances differ.
            const std::string a = "a" + std::to_string(i), b = "bb" + std::to_string(i);
            ASSERT_TRUE(f.AppendRecord({2010, 0, 0}, 10, 1, a.data(),
                                       static_cast<std::uint32_t>(a.size())));
            ASSERT_TRUE(f.AppendRecord({2010, 1, 0}, 11, 2, b.data(),
                                       static_cast<std::uint32_t>(b.size())));
        }
        f.MetaFor({2010, 1, 0})["unit"] = "m";
        StreamRecords list;
        // A record to be replaced is named by its file offset, so the stream is listed first to
        // find its third record.
        ASSERT_TRUE(f.ListStreamRecords({2010, 0, 0}, &list));
        // longer payload in the middle: a dead record and a moved one
        ASSERT_TRUE(f.ReplaceRecord({2010, 0, 0}, 12, 4, list.records[2].offset, "LONGER", 6));
        f.Close();
    }
    int rc = -1;
    const std::string out =
        RunTool("/usr/bin/python3 " KVE_TEST_DATA_DIR "/genbin2_reader.py " + path + " 2>&1", &rc);
    ASSERT_EQ(rc, 0) << out;

    // The same listing, built from the library.
    std::ostringstream mine;
    // The file was written through one back-end and is read through another, so both have to agree
    // on the bytes. The text built below is compared as a whole, which makes the order of its
    // lines part of the check.
    File f(File::IoMapped);
    ASSERT_TRUE(f.Open(path, File::Read));
    mine << "header 0 DUMMY 2 256\n";
    for (const auto& e : f.Index().ListAll())
        mine << "stream " << e.slot << ' ' << e.key.part1 << ' ' << e.key.part2 << ' '
             << e.key.part3 << ' ' << e.first << ' ' << e.last << ' ' << e.count << '\n';
    FileList files(&f);
    CFileIteratorAll all(&files);
    // The walk over all records delivers the index record first. It is stepped over here, so the
    // listing starts with the first data record.
    ASSERT_TRUE(all.Next()); // the index record
    EXPECT_EQ(all.Header().type, 1);
    ASSERT_TRUE(all.SkipPayload());
    int dead = 0;
    // This pass follows the order of the file and not the links. It therefore also meets the dead
    // record left by the replacement, and the moved one at the end of the file.
    while (all.Next())
    {
        const RecordHeader& h = all.Header();
        ASSERT_TRUE(all.ReadPayload());
        static const char* hex = "0123456789abcdef";
        std::string payload;
        for (char c : all.Payload())
        {
            payload += hex[(static_cast<unsigned char>(c) >> 4)];
            payload += hex[c & 15];
        }
        dead += h.slot == 0 && h.type == 0;
        // The cast prints the version as a number.
        mine << "record " << all.Offset() << ' ' << h.slot << ' ' << h.size << ' ' << h.type << ' '
             << int(h.version) << ' ' << h.next << ' ' << h.previous << ' ' << payload << '\n';
    }
    EXPECT_EQ(dead, 1);
    // The chain lines follow the links instead. For stream (2010, 0, 0) the third offset is the
    // largest, because the replacement was moved to the end but kept its place in the chain.
    for (const auto& e : f.Index().ListAll())
    {
        StreamRecords list;
        f.ListStreamRecords(e.key, &list);
        mine << "chain " << e.slot;
        for (const auto& r : list.records)
            mine << ' ' << r.offset;
        mine << '\n';
    }
    EXPECT_EQ(out, mine.str());
    EXPECT_EQ(WalkForward(f, {2010, 0, 0}),
              (std::vector<std::string>{"a0", "a1", "LONGER", "a3", "a4"}));
    EXPECT_EQ(f.MetaAt({2010, 1, 0})["unit"].asString(), "m");
}

TEST(RecordFile, ReplacingKeepsTheChainWalkableBothWays)
{
    struct Case
    {
        int position;
        std::string payload;
        std::vector<std::string> expected;
    };
    // The first three payloads are longer than the ones they replace, so the record has to move,
    // once each at the start, in the middle and at the end of the chain. The last one fits in
    // place: writing "x" over "two" leaves "xwo", still three bytes long.
    const std::vector<Case> cases = {
        {0, "first+", {"first+", "two", "three"}},
        {1, "middle+", {"one", "middle+", "three"}},
        {2, "last+++", {"one", "two", "last+++"}},
        {1, "x", {"one", "xwo", "three"}}, // shorter: rest of the old payload stays
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.payload);
        TempDir dir;
        NamedFormat format("TEST");
        File f(&format, File::IoFStream);
        ASSERT_TRUE(f.Open(dir.File("c.gb2"), File::Write));
        const StreamKey key{1000, 1, 2};
        for (const char* s : {"one", "two", "three"})
            ASSERT_TRUE(f.AppendRecord(key, 5, 1, s, static_cast<std::uint32_t>(std::strlen(s))));
        StreamRecords list;
        f.ListStreamRecords(key, &list);
        ASSERT_TRUE(f.ReplaceRecord(key, 6, 2, list.records[c.position].offset, c.payload.data(),
                                    static_cast<std::uint32_t>(c.payload.size())));
        EXPECT_EQ(WalkForward(f, key), c.expected);
        EXPECT_EQ(WalkBackward(f, key), c.expected);
        // A moved record takes the place of the old one, so the count stays at three and the dead
        // record is not counted.
        EXPECT_EQ(f.FindStream(key)->count, 3u);
        // The header carries the version the payload was written for.
        f.ListStreamRecords(key, &list);
        EXPECT_EQ(list.records[c.position].header.version, 2);
        EXPECT_EQ(list.records[c.position].header.type, 6);
        f.Close();
        // The walks above used the object that made the change. Opening the file again shows that
        // links and index also reached the disk.
        File back(&format, File::IoFStream);
        ASSERT_TRUE(back.Open(dir.File("c.gb2"), File::Read));
        EXPECT_EQ(WalkForward(back, key), c.expected);
    }
}

TEST(RecordFile, RefusesRecordsThatWouldReach4GiB)
{
    auto io = std::make_unique<SparseMemoryIO>();
    // The file takes ownership of the memory back-end, so the plain pointer is taken before the
    // move. It stays valid as long as f lives.
    SparseMemoryIO* mem = io.get();
    File f(nullptr, std::move(io));
    ASSERT_TRUE(f.Open("mem", File::Write));
    ASSERT_TRUE(f.AppendRecord({1000, 0, 0}, 1, 1, "abc", 3));
    // Move the end so that 0xFFFFFFFF - end == 100 + 20.
    const std::uint64_t end = 0xFFFFFFFFull - 120;
    // 120 bytes remain below 0xFFFFFFFF. A payload of 100 with its 20-byte header would use them
    // all and is refused, while 99 needs 119 and fits. The size is checked after each attempt, so
    // a refused record must not leave a partial one behind.
    mem->Extend(end);
    f.SeekTo(0); // forget the known end
    std::vector<char> payload(100, 'p');
    EXPECT_FALSE(f.AppendRecord({1000, 0, 0}, 1, 1, payload.data(), 100));
    EXPECT_EQ(mem->Size(), end);
    EXPECT_TRUE(f.AppendRecord({1000, 0, 0}, 1, 1, payload.data(), 99));
    EXPECT_EQ(mem->Size(), end + 20 + 99);
    EXPECT_EQ(f.FindStream({1000, 0, 0})->last, end);
    // A growing replacement at the limit writes nothing at all.
    const std::uint64_t before = mem->Size();
    // The record at 14620 holds three bytes, so a payload of 100 would need a new record at the
    // end, where one byte is left. The check has to come before the old record is marked dead, or
    // "abc" would be lost.
    EXPECT_FALSE(f.ReplaceRecord({1000, 0, 0}, 1, 1, 14620, payload.data(), 100));
    EXPECT_EQ(mem->Size(), before);
    RecordHeader h;
    std::vector<char> first;
    ASSERT_TRUE(f.ReadFirstRecord({1000, 0, 0}, &h, &first));
    EXPECT_EQ(std::string(first.begin(), first.end()), "abc");
}

TEST(RecordFile, DamagedOrForeignFilesAreRefusedAndLeftUnchanged)
{
    TempDir dir;
    NamedFormat ours("OURS");
    NamedFormat theirs("THEIRS");
    const std::string good = dir.File("good.gb2");
    {
        File f(&theirs, File::IoFStream);
        ASSERT_TRUE(f.Open(good, File::Write));
        ASSERT_TRUE(f.AppendRecord({1000, 0, 0}, 1, 1, "data", 4));
    }
    const auto goodBytes = ReadAll(good);
    auto truncatedIndex = goodBytes;
    // The index reaches up to byte 14620, so a file of 1000 bytes ends in the middle of it.
    truncatedIndex.resize(1000);
    auto badIndexVersion = goodBytes;
    badIndexVersion[276] = 9;
    auto hugeRecord = goodBytes;
    // The size field of the index record starts at byte 258. Its regular bytes 08 38 00 00 become
    // FF 38 00 7F, a size of 0x7F0038FF, about two gigabytes.
    hugeRecord[256 + 2] = '\xFF'; // index record claims a payload beyond the file
    hugeRecord[256 + 5] = '\x7F';
    const std::vector<std::pair<std::string, std::vector<char>>> files = {
        {"text.gb2", Bytes("this is not a record file at all, just text")},
        {"short.gb2", Bytes("\x01\x00")},
        {"truncated.gb2", truncatedIndex},
        {"badindex.gb2", badIndexVersion},
        {"huge.gb2", hugeRecord},
    };
    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        WriteAll(path, bytes);
        // Each back-end is tried on the same damaged file, 2 being the mapped one. The file is
        // compared with its original bytes after all of them, so none may write to it, even when
        // opened for writing.
        for (int io : {0, 1, 2})
        {
            File f(&theirs, io);
            EXPECT_FALSE(f.Open(path, File::Read));
            // The message has to begin with the path and a colon, so that a user can tell which
            // file was refused.
            EXPECT_EQ(f.LastError().rfind(path + ": ", 0), 0u) << f.LastError();
            EXPECT_FALSE(f.Open(path, File::Write));
            EXPECT_EQ(f.LastError().rfind(path + ": ", 0), 0u) << f.LastError();
            // The mapped back-end only reads; the others refuse the content.
            if (io != 2)
            {
                EXPECT_NE(f.LastError().find("left as it is"), std::string::npos) << f.LastError();
            }
            EXPECT_EQ(f.GetMode(), File::Closed);
        }
        EXPECT_EQ(ReadAll(path), bytes);
    }
    // A record file of another format: refused for reading and writing by a
    // descriptor of another name, accepted with the pass-through descriptor.
    File other(&ours, File::IoFStream);
    EXPECT_FALSE(other.Open(good, File::Read));
    EXPECT_FALSE(other.Open(good, File::Write));
    EXPECT_EQ(ReadAll(good), goodBytes);
    File any(File::IoFStream);
    EXPECT_TRUE(any.Open(good, File::Read));
    // Truncation is the caller's explicit wish.
    File fresh(&ours, File::IoFStream);
    // With the truncate argument the old content is dropped, so the foreign format name no longer
    // matters. What remains is a file header and an empty index, 14620 bytes, without the old
    // record.
    ASSERT_TRUE(fresh.Open(good, File::Write, true));
    fresh.Close();
    EXPECT_EQ(ReadAll(good).size(), 14620u);
}

TEST(RecordFile, EmptyIndexFailsReadingButAFileCanBeReopenedForAppending)
{
    TempDir dir;
    NamedFormat format("TEST");
    const std::string path = dir.File("e.gb2");
    {
        File f(&format, File::IoFStream);
        // Opening a new file for writing is enough to create its header and an index without
        // streams.
        ASSERT_TRUE(f.Open(path, File::Write));
    }
    EXPECT_EQ(ReadAll(path).size(), 14620u);
    File r(&format, File::IoFStream);
    // A file without streams has nothing to read and is refused, but the same file opens for
    // writing below and takes its first record.
    EXPECT_FALSE(r.Open(path, File::Read));
    {
        File f(&format, File::IoFStream);
        ASSERT_TRUE(f.Open(path, File::Write));
        ASSERT_TRUE(f.AppendRecord({1000, 0, 0}, 1, 1, "x", 1));
    }
    {
        File f(&format, File::IoFStream);
        ASSERT_TRUE(f.Open(path, File::Write));
        ASSERT_TRUE(f.AppendRecord({1000, 0, 0}, 1, 1, "y", 1));
    }
    File back(&format, File::IoMapped);
    ASSERT_TRUE(back.Open(path, File::Read));
    EXPECT_EQ(WalkForward(back, {1000, 0, 0}), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(back.Header().formatVersion, 3);
}

TEST(RecordFile, CloseAndReopenContinueWhereTheFileWas)
{
    TempDir dir;
    NamedFormat format("TEST");
    const std::string path = dir.File("r.gb2");
    {
        File f(&format, File::IoStd);
        ASSERT_TRUE(f.Open(path, File::Write));
        for (const char* s : {"one", "two"})
            f.AppendRecord({1000, 0, 0}, 1, 1, s, 3);
    }
    File f(&format, File::IoFStream);
    ASSERT_TRUE(f.Open(path, File::Read));
    RecordHeader h;
    // With no payload buffer given, only the header is read, and the position stays at the start
    // of the payload. Reopen must restore exactly this position, because ReadPayload continues
    // from it below.
    ASSERT_TRUE(f.ReadFirstRecord({1000, 0, 0}, &h, nullptr));
    const std::uint32_t pos = f.Position();
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    ASSERT_TRUE(f.Reopen());
    EXPECT_EQ(f.Position(), pos);
    std::vector<char> payload;
    ASSERT_TRUE(f.ReadPayload(h, payload));
    EXPECT_EQ(std::string(payload.begin(), payload.end()), "one");
    // Reading a record with an empty payload reports failure.
    RecordHeader empty;
    EXPECT_FALSE(f.ReadPayload(empty, payload));
}

TEST(RecordFile, ReadsLayoutOneFiles)
{
    // Header (254), index record (72-byte header, N=2 entries of 72 bytes:
    // the first unused), then one record of stream (7, 8).
    std::vector<char> b(254, 0);
    std::memcpy(b.data(), "OLDFORMATNAME_20CHAR", 20);
    // The lambdas ask the vector for its data on each call, so they remain valid after the resize
    // further down moves the storage.
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    auto put64 = [&](std::size_t at, std::uint64_t v) { std::memcpy(b.data() + at, &v, 8); };
    put32(20, 5);
    put32(24, 1);
    put64(28, 254);
    // The index payload is 4 + 2 * 72 = 148 bytes, so the data record starts at 254 + 72 + 148 =
    // 474. With its 72-byte header and three bytes of payload the file ends at 549.
    const std::size_t indexAt = 254, payloadSize = 4 + 2 * 72;
    const std::size_t recordAt = indexAt + 72 + payloadSize;
    b.resize(recordAt + 72 + 3, 0);
    put64(indexAt + 16, ~0ull);
    put64(indexAt + 24, ~0ull);
    // This layout splits the payload size into two fields that the reader has to add: 138 + 10 =
    // 148 here, and 1 + 2 = 3 for the data record.
    put32(indexAt + 32, static_cast<std::uint32_t>(payloadSize - 10));
    put32(indexAt + 36, 10);
    const std::size_t p = indexAt + 72;
    put32(p, 2);
    put32(p + 4 + 72, 7);     // entry 2: part 2
    put32(p + 4 + 72 + 4, 8); // part 3
    put64(p + 4 + 72 + 8, recordAt);
    put64(p + 4 + 72 + 16, recordAt);
    put32(recordAt, 7);
    put32(recordAt + 4, 8);
    put32(recordAt + 8, 0x10042); // type: low 16 bits
    put32(recordAt + 12, 0x103);  // version: low 8 bits
    put64(recordAt + 16, ~0ull);
    put64(recordAt + 24, ~0ull);
    put32(recordAt + 32, 1);
    put32(recordAt + 36, 2);
    std::memcpy(b.data() + recordAt + 72, "old", 3);

    TempDir dir;
    const std::string path = dir.File("old.gb2");
    WriteAll(path, b);
    File f(File::IoFStream);
    ASSERT_TRUE(f.Open(path, File::Read));
    EXPECT_EQ(f.Header().formatName, "OLDFORMATNAME_20CHAR");
    EXPECT_EQ(f.Header().layoutVersion, 1);
    EXPECT_EQ(f.FileHeaderSize(), 254u);
    ASSERT_EQ(f.Index().Count(), 1);
    const StreamEntry* e = f.FindStream({StreamIndex::kLayout1Kind, 7, 8});
    ASSERT_NE(e, nullptr);
    // The slot is the position in the table counted from one. The unused first entry does not add
    // to the stream count, but still takes up slot 1.
    EXPECT_EQ(e->slot, 2u);
    RecordHeader h;
    std::vector<char> payload;
    ASSERT_TRUE(f.ReadFirstRecord(e->key, &h, &payload));
    EXPECT_EQ(h.slot, 2);
    EXPECT_EQ(h.type, 0x42);
    EXPECT_EQ(h.version, 3);
    // A link of all ones means no neighbour in this layout, and the reader turns it into 0.
    EXPECT_EQ(h.next, 0u);
    EXPECT_EQ(std::string(payload.begin(), payload.end()), "old");
    // Never written to: refused for writing, left as it is.
    File w(File::IoFStream);
    EXPECT_FALSE(w.Open(path, File::Write));
    EXPECT_EQ(ReadAll(path), b);
}

TEST(RecordFile, AppendingToADamagedChainNeverWritesIntoOtherRecords)
{
    // The index of an existing file is outside input: a stream's first or
    // last offset, or a record's links, may point into another stream's
    // record. Appending or replacing must then fail instead of writing a
    // link or a payload over that record.
    TempDir dir;
    NamedFormat format("TEST");
    const StreamKey a{1000, 0, 0}, b{1000, 1, 0};
    const std::string path = dir.File("d.gb2");
    {
        File f(&format, File::IoFStream);
        ASSERT_TRUE(f.Open(path, File::Write));
        ASSERT_TRUE(f.AppendRecord(a, 1, 1, "first of a", 10));
        ASSERT_TRUE(f.AppendRecord(b, 1, 1, "payload of b, 32 bytes long.....", 32));
        ASSERT_TRUE(f.AppendRecord(a, 1, 1, "second of a", 11));
    }
    const auto good = ReadAll(path);
    // The first record of a starts at 14620 and takes 20 + 10 bytes, so b's record starts at
    // 14650. The assertion below confirms this before the offset is used to damage the file.
    const std::uint32_t bAt = 14620 + 20 + 10;
    ASSERT_EQ(std::string(good.data() + bAt + 20, 32), "payload of b, 32 bytes long.....");
    auto put32 = [](std::vector<char>& v, std::size_t at, std::uint32_t x) { std::memcpy(v.data() + at, &x, 4); };
    struct Case
    {
        const char* name;
        std::size_t field; // offset of the 32-bit value changed
        std::uint32_t value;
    };
    // index entry of a: slot at 284, key 288.., first 300, last 304, count 308
    const Case cases[] = {
        {"last of a is b's record", 304, bAt},
        {"last of a inside b's payload", 304, bAt + 20 + 4},
        {"first of a is b's record", 300, bAt},
        {"a's second record links back to b", 14620 + 20 + 10 + 20 + 32 + 16, bAt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<char> bytes = good;
        put32(bytes, c.field, c.value);
        WriteAll(path, bytes);
        {
            File f(&format, File::IoFStream);
            // Refusing the damaged file is as good an outcome as opening it. The results of the
            // calls are ignored for the same reason: what counts is that b's bytes survive.
            if (f.Open(path, File::Write))
            {
                f.AppendRecord(a, 1, 1, "third", 5);
                f.ReplaceRecord(a, 1, 1, "replacement longer than any record of a", 39);
                // A single byte fits into an existing record and so tries the path that writes in
                // place, while the 39 bytes before it are longer than any payload in the file.
                f.ReplaceRecord(a, 1, 1, "x", 1);
            }
        }
        const auto after = ReadAll(path);
        ASSERT_GE(after.size(), bAt + 52u);
        // 52 bytes are the 20-byte header and the 32-byte payload, so an altered link in b's
        // header is noticed as well as an overwritten payload.
        EXPECT_EQ(std::string(after.data() + bAt, 52), std::string(good.data() + bAt, 52))
            << "b's record was written over";
    }
}

namespace
{

// What a walk over a file list saw of each record, and how it handled it.
struct Step
{
    std::uint32_t file, offset, delivered;
    RecordHeader header;
    std::string payload;
    bool operator==(const Step& o) const
    {
        return file == o.file && offset == o.offset && delivered == o.delivered &&
               header == o.header && payload == o.payload;
    }
};

// Every record of the list: some read, some lent, the others skipped, by
// SkipPayload then Next or by SkipToNext.
std::vector<Step> Walk(const std::vector<std::string>& paths, bool skipToNext)
{
    // The list holds plain pointers, so the files are owned here and stay open until the walk has
    // ended.
    std::vector<std::unique_ptr<File>> files;
    FileList list;
    for (const std::string& p : paths)
    {
        files.push_back(std::make_unique<File>(File::IoFStream));
        EXPECT_TRUE(files.back()->Open(p, File::Read));
        list.Add(files.back().get());
    }
    CFileIteratorAll all(&list);
    std::vector<Step> steps;
    // Lent payloads are held to the end of the walk, so the iterator has to move on while earlier
    // ones are still in use.
    std::vector<std::shared_ptr<char>> lenders;
    bool more = all.Next();
    for (std::size_t i = 0; more; ++i)
    {
        // The step is recorded before the payload is handled, because a skip moves the iterator
        // and would change these values. The index i runs on across files: remainder 1 reads, 3
        // lends, and the others skip. A failed read also falls through to the skip.
        Step s{all.FileIndex(), all.Offset(), all.Delivered(), all.Header(), {}};
        bool moved = false;
        if (i % 5 == 1 && all.ReadPayload())
        {
            s.payload.assign(all.Payload().begin(), all.Payload().end());
        }
        else if (i % 5 == 3)
        {
            std::shared_ptr<char> lender;
            if (const char* p = all.LendPayload(lender))
            {
                s.payload.assign(p, p + all.Header().size);
                lenders.push_back(std::move(lender));
            }
        }
        else
        {
            // The comma expression discards the result of SkipPayload and keeps that of Next. Both
            // forms already stand on the next header, which moved records, so that Next is not
            // called a second time below.
            more = skipToNext ? all.SkipToNext() : (all.SkipPayload(), all.Next());
            moved = true;
        }
        steps.push_back(s);
        if (!moved)
            more = all.Next();
    }
    return steps;
}

} // namespace

// A skip of a record and the read of the next header in one step must walk
// as the two steps do: headers on both sides of the read window's buffer
// ends, a header the file cuts off, a damaged header ending the walk of a
// file, and the file after it.
TEST(RecordFile, SkippingToTheNextRecordWalksAsSkipThenNext)
{
    TempDir dir;
    const std::string whole = dir.File("whole.gb2"), damaged = dir.File("damaged.gb2"),
                      cut = dir.File("cut.gb2");
    {
        File f(File::IoStd);
        ASSERT_TRUE(f.Open(whole, File::Write));
        // Each size follows from the one before: 1 gives 20 + 1 = 21, then 160 + 1 = 161. Every
        // fiftieth record takes 140000 bytes instead, more than the 131072 of a window buffer.
        std::uint32_t size = 1;
        for (int i = 0; i < 300; ++i)
        {
            // Sizes from 1 byte to beyond a window buffer (128 KiB).
            size = i % 50 == 49 ? 140000 : (size * 7 + 13) % 9000 + 1;
            const std::string payload(size, static_cast<char>('a' + i % 26));
            ASSERT_TRUE(f.AppendRecord({2010, static_cast<std::uint32_t>(i % 3), 0},
                                       static_cast<std::uint16_t>(19 + i % 5), 1, payload.data(),
                                       size));
        }
        f.Close();
    }
    const auto bytes = [](const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto write = [](const std::string& path, const std::string& b)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << b;
    };
    // The offsets of the records, the index record first.
    std::vector<std::uint32_t> offsets;
    for (const Step& s : Walk({whole}, false))
        offsets.push_back(s.offset);
    // Offsets up to number 200 are used below to place the damage. Entry 0 is the index record, so
    // entry 150 is the 150th record appended.
    ASSERT_GT(offsets.size(), 201u);
    std::string b = bytes(whole);
    // A slot no stream has in the header of record 150.
    b[offsets[150]] = static_cast<char>(0xFF);
    b[offsets[150] + 1] = static_cast<char>(0xFF);
    write(damaged, b);
    // Cut inside the header of record 200.
    write(cut, bytes(whole).substr(0, offsets[200] + 7));

    for (const auto& paths : std::vector<std::vector<std::string>>{
             {whole}, {damaged}, {cut}, {damaged, whole}, {cut, damaged, whole}})
    {
        SCOPED_TRACE(paths.size());
        // The walk in two steps serves as the reference. It must see more than 100 records, so
        // that two walks that both stop early do not count as agreement.
        const std::vector<Step> expected = Walk(paths, false);
        EXPECT_GT(expected.size(), 100u);
        EXPECT_TRUE(Walk(paths, true) == expected);
    }
}
