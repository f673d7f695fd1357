// The three byte I/O back-ends behave alike where callers rely on it.

#include "pointdata/genbin2/FileIO_Std.h"
#include "pointdata/genbin2/FileIO_fStream.h"
#include "pointdata/genbin2/FileIO_mapped.h"
#include "pointdata/tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

using namespace Kve::GenBin2;
using PointDataTest::ReadAll;
using PointDataTest::TempDir;
using PointDataTest::WriteAll;

namespace
{

std::unique_ptr<IFileIO> MakeWritable(int kind)
{
    if (kind == 0)
        return std::make_unique<FileIO_fStream>();
    return std::make_unique<FileIO_Std>();
}

class WritableIO : public ::testing::TestWithParam<int>
{
};

// n bytes that repeat no short pattern: a byte read from the wrong place shows.
std::vector<char> Patterned(std::size_t n)
{
    std::vector<char> data(n);
    for (std::size_t i = 0; i < n; ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    return data;
}

} // namespace

TEST_P(WritableIO, SwitchesBetweenReadingAndWritingWithoutLosingBytes)
{
    TempDir dir;
    auto io = MakeWritable(GetParam());
    bool existed = true;
    ASSERT_TRUE(io->Open(dir.File("a.bin"), false, false, &existed));
    EXPECT_FALSE(existed);
    io->Write("0123456789", 10);
    io->Seek(2, 0);
    char two[2];
    ASSERT_EQ(io->Read(two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "23");
    io->Write("xy", 2); // lands where the read stopped
    EXPECT_EQ(io->Tell(), 6u);
    io->Seek(0, 2);
    io->Write("AB", 2);
    io->Seek(-3, 1); // a relative -1..-n seek moves like any other
    EXPECT_EQ(io->Tell(), 9u);
    io->Seek(-1, 1);
    EXPECT_EQ(io->Tell(), 8u);
    char rest[4];
    ASSERT_EQ(io->Read(rest, 4), 4u);
    EXPECT_EQ(std::string(rest, 4), "89AB");
    EXPECT_EQ(io->Read(rest, 1), 0u);
    io->Close();
    const auto bytes = ReadAll(dir.File("a.bin"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123xy6789AB");
}

TEST_P(WritableIO, KeepsOrEmptiesAnExistingFile)
{
    TempDir dir;
    const std::string path = dir.File("b.bin");
    WriteAll(path, {'a', 'b', 'c'});
    auto io = MakeWritable(GetParam());
    bool existed = false;
    ASSERT_TRUE(io->Open(path, false, false, &existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(io->Seek(0, 2), 3u);
    io->Close();
    ASSERT_TRUE(io->Open(path, false, true, &existed));
    EXPECT_EQ(io->Seek(0, 2), 0u);
    io->Close();
    EXPECT_TRUE(ReadAll(path).empty());
    EXPECT_FALSE(io->Open(dir.File("missing"), true, false, nullptr));
}

TEST_P(WritableIO, ShortSeeksBackInsideTheBufferReachTheFile)
{
    TempDir dir;
    const std::string path = dir.File("c.bin");
    auto io = MakeWritable(GetParam());
    ASSERT_TRUE(io->Open(path, false, false, nullptr));
    std::vector<char> hundred(100);
    for (int i = 0; i < 100; ++i)
        hundred[i] = static_cast<char>(i);
    io->Write(hundred.data(), 100);
    io->Seek(-90, 1);
    io->Write("\xAA\xAA\xAA\xAA\xAA", 5);
    io->Flush();
    auto expected = hundred;
    std::fill(expected.begin() + 10, expected.begin() + 15, '\xAA');
    EXPECT_EQ(ReadAll(path), expected);
    io->Close();
}

TEST_P(WritableIO, ForwardSkipsWhileReadingLandWhereAskedForReadsAndWrites)
{
    TempDir dir;
    const std::string path = dir.File("d.bin");
    const std::vector<char> data = Patterned(100000);
    WriteAll(path, data);
    auto io = MakeWritable(GetParam());
    ASSERT_TRUE(io->Open(path, false, false, nullptr));
    std::size_t at = 0;
    char got[20];
    // Skips of every size up to beyond a stream buffer, across buffer ends.
    for (std::int64_t skip : {1, 19, 300, 4000, 16383, 16384, 16385, 20000, 7})
    {
        ASSERT_EQ(io->Read(got, 20), 20u);
        EXPECT_EQ(std::vector<char>(got, got + 20),
                  std::vector<char>(data.begin() + at, data.begin() + at + 20));
        at += 20 + static_cast<std::size_t>(skip);
        EXPECT_EQ(io->Seek(skip, 1), at) << skip;
    }
    // A write after a skip lands at the position reached.
    io->Write("WXYZ", 4);
    EXPECT_EQ(io->Tell(), at + 4);
    ASSERT_EQ(io->Read(got, 4), 4u);
    EXPECT_EQ(std::vector<char>(got, got + 4),
              std::vector<char>(data.begin() + at + 4, data.begin() + at + 8));
    io->Close();
    auto expected = data;
    std::copy_n("WXYZ", 4, expected.begin() + static_cast<std::ptrdiff_t>(at));
    EXPECT_EQ(ReadAll(path), expected);
    // Skipping past the end while reading leaves the position at the target.
    ASSERT_TRUE(io->Open(path, true, false, nullptr));
    io->Seek(99990, 0);
    ASSERT_EQ(io->Read(got, 5), 5u);
    io->Seek(100, 1);
    EXPECT_EQ(io->Read(got, 1), 0u);
    io->Close();
}

TEST_P(WritableIO, LargeWritesAndReadsCrossManyBuffers)
{
    TempDir dir;
    auto io = MakeWritable(GetParam());
    ASSERT_TRUE(io->Open(dir.File("d.bin"), false, false, nullptr));
    std::vector<char> big = Patterned(300000);
    io->Write(big.data(), static_cast<std::uint32_t>(big.size()));
    // patch 4 bytes far back, as record linking does
    io->Seek(1000, 0);
    io->Write("LINK", 4);
    std::copy_n("LINK", 4, big.begin() + 1000);
    io->Seek(0, 0);
    std::vector<char> back(big.size());
    ASSERT_EQ(io->Read(back.data(), static_cast<std::uint32_t>(back.size())), big.size());
    EXPECT_EQ(back, big);
    io->Close();
    EXPECT_EQ(ReadAll(dir.File("d.bin")), big);
}

INSTANTIATE_TEST_SUITE_P(Backends, WritableIO, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "fstream" : "stdio"; });

// Records lent in place from the read-only window while headers are read
// around them, in sizes that run across the ends of its buffers: each lent
// record holds the file's bytes and keeps them while held, even after its
// borrower changed them and the window moved on; the changed bytes never
// come back from the window, which reads them afresh from the file.
TEST(FileIOfStreamReading, LentRecordsKeepTheirBytesAndChangesNeverComeBack)
{
    TempDir dir;
    const std::string path = dir.File("lent.bin");
    const std::vector<char> file = Patterned(900000);
    WriteAll(path, file);
    FileIO_fStream io;
    ASSERT_TRUE(io.Open(path, true, false, nullptr));
    struct Lent
    {
        std::shared_ptr<char> owner;
        char* bytes;
        std::uint32_t size;
    };
    std::vector<Lent> held;
    std::uint32_t pos = 0;
    for (std::uint32_t k = 0;; ++k)
    {
        char header[20];
        const std::uint32_t size = 3000 + (k * 7919) % 40000;
        if (pos + 20 + size > file.size())
            break;
        ASSERT_EQ(io.Read(header, 20), 20u);
        ASSERT_TRUE(std::equal(header, header + 20, file.begin() + pos)) << pos;
        pos += 20;
        Lent l{nullptr, nullptr, size};
        l.bytes = io.LendInPlace(size, l.owner);
        ASSERT_NE(l.bytes, nullptr) << pos;
        ASSERT_TRUE(std::equal(l.bytes, l.bytes + size, file.begin() + pos)) << pos;
        ASSERT_EQ(io.Tell(), pos + size);
        pos += size;
        std::fill_n(l.bytes, size, 'X');
        if (k % 4 == 0)
        {
            // Back over the changed bytes, most likely still in the buffer.
            std::vector<char> again(size);
            io.Seek(pos - size, 0);
            ASSERT_EQ(io.Read(again.data(), size), size);
            ASSERT_TRUE(std::equal(again.begin(), again.end(), file.begin() + (pos - size))) << pos;
        }
        // Let every third one go: its buffer may serve later reads.
        if (k % 3 != 2)
            held.push_back(std::move(l));
    }
    for (const Lent& l : held)
        EXPECT_TRUE(std::all_of(l.bytes, l.bytes + l.size, [](char c) { return c == 'X'; }));
    io.Seek(0, 0);
    std::vector<char> back(file.size());
    ASSERT_EQ(io.Read(back.data(), static_cast<std::uint32_t>(back.size())), file.size());
    EXPECT_EQ(back, file);
}

TEST(FileIOMapped, ClampsSeeksAndRefusesShortReadsAndWritingOpens)
{
    TempDir dir;
    const std::string path = dir.File("m.bin");
    WriteAll(path, {'a', 'b', 'c'});
    FileIO_mapped io;
    EXPECT_FALSE(io.Open(path, false, false, nullptr));
    EXPECT_FALSE(io.Open(path, true, true, nullptr));
    EXPECT_FALSE(io.Open(dir.File("none"), true, false, nullptr));
    ASSERT_TRUE(io.Open(path, true, false, nullptr));
    EXPECT_EQ(io.Seek(5, 1), 3u);
    EXPECT_EQ(io.Seek(-9, 1), 0u);
    io.Seek(2, 0);
    char buf[2];
    EXPECT_EQ(io.Read(buf, 2), 0u);
    EXPECT_EQ(io.Tell(), 2u);
    EXPECT_EQ(io.Read(buf, 1), 1u);
    EXPECT_EQ(buf[0], 'c');

    WriteAll(dir.File("empty"), {});
    FileIO_mapped empty;
    ASSERT_TRUE(empty.Open(dir.File("empty"), true, false, nullptr));
    EXPECT_EQ(empty.Read(buf, 1), 0u);
}

// A file read through the window record after record: records of every
// size up to a whole buffer, runs of them across the buffers' ends, jumps
// back and forth, bytes appended while the window is at the end — every
// byte served is the file's, the appended ones included.
TEST(FileIOfStreamReading, ServesTheFilesBytesAcrossJumpsAndGrowth)
{
    TempDir dir;
    const std::string path = dir.File("ahead.bin");
    std::vector<char> file = Patterned(6000000);
    WriteAll(path, std::vector<char>(file.begin(), file.begin() + 4000000));
    FileIO_fStream io;
    ASSERT_TRUE(io.Open(path, true, false, nullptr));
    const std::uint32_t sizes[] = {20, 4096, 3000, 70000, 131072, 65536, 65537, 11, 100000, 40000};
    std::uint32_t pos = 0;
    std::size_t appended = 4000000;
    std::vector<char> copy;
    for (std::uint32_t k = 0;; ++k)
    {
        const std::uint32_t size = sizes[k % std::size(sizes)];
        if (k % 13 == 12)
        {
            // A jump: back over what was read, or on past what is buffered.
            pos = k % 2 ? pos - std::min<std::uint32_t>(pos, 300000)
                        : static_cast<std::uint32_t>(std::min<std::size_t>(pos + 700000, appended));
            io.Seek(pos, 0);
        }
        const char* p = io.ReadInPlace(size);
        if (!p)
        {
            copy.resize(size);
            const std::uint32_t got = io.Read(copy.data(), size);
            ASSERT_EQ(got, std::min<std::size_t>(size, appended - std::min<std::size_t>(pos, appended))) << pos;
            p = copy.data();
            if (got < size)
            {
                // At the end of what is there: the rest arrives.
                if (appended == file.size())
                    break;
                std::ofstream(path, std::ios::binary | std::ios::app)
                    .write(file.data() + appended, 1000000);
                appended += 1000000;
                io.Seek(pos, 0);
                continue;
            }
        }
        ASSERT_TRUE(std::equal(p, p + size, file.begin() + pos)) << "record " << k << " at " << pos;
        pos += size;
    }
    EXPECT_EQ(appended, file.size());
    io.Close();
    ASSERT_TRUE(io.Open(path, true, false, nullptr));
    std::vector<char> back(file.size());
    ASSERT_EQ(io.Read(back.data(), static_cast<std::uint32_t>(back.size())), file.size());
    EXPECT_EQ(back, file);
}
