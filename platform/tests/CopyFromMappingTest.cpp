// A copy out of a file mapping survives the file being cut short under the
// mapping: the pages beyond its new end raise SIGBUS on a plain read.
#include "platform/CopyFromMapping.h"
#include "platform/PrefetchForRead.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

/// A file of `pages` pages of `fill`, mapped shared for reading.
struct MappedFile
{
    explicit MappedFile(std::size_t pages, char fill = 'x')
        : path((std::filesystem::path(::testing::TempDir()) / ("kve_mapping_" + std::to_string(::getpid()))).string()),
          size(pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)))
    {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        const std::vector<char> bytes(size, fill);
        EXPECT_EQ(::write(fd, bytes.data(), size), static_cast<ssize_t>(size));
        data = static_cast<const char*>(::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0));
    }
    ~MappedFile()
    {
        ::munmap(const_cast<char*>(data), size);
        ::close(fd);
        std::filesystem::remove(path);
    }
    void Cut(std::size_t bytes) const { ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(bytes)), 0); }
    /// Writes byte i as i modulo `period` (a prime, so that rows at a
    /// power-of-two stride differ) and answers what the file holds.
    std::vector<char> WritePattern(int period) const
    {
        std::vector<char> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i % period);
        EXPECT_EQ(::pwrite(fd, bytes.data(), size, 0), static_cast<ssize_t>(size));
        return bytes;
    }

    std::string path;
    std::size_t size;
    int fd = -1;
    const char* data = nullptr;
};

} // namespace

TEST(CopyFromMapping, AFileCutShortFailsTheCopyOfWhatIsGoneOnly)
{
    const MappedFile file(3);
    const std::size_t page = file.size / 3;
    std::vector<char> out(file.size, 0);
    ASSERT_TRUE(Kve::Platform::CopyFromMapping(out.data(), file.data, file.size));
    EXPECT_EQ(out.back(), 'x');
    file.Cut(page);
    // Again and again: each fault is caught where it happens.
    for (int round = 0; round < 1000; ++round)
    {
        EXPECT_FALSE(Kve::Platform::CopyFromMapping(out.data(), file.data + page, 16)) << round;
        EXPECT_FALSE(Kve::Platform::CopyFromMapping(out.data(), file.data, file.size)) << round;
        std::memset(out.data(), 0, 16);
        ASSERT_TRUE(Kve::Platform::CopyFromMapping(out.data(), file.data + page - 16, 16)) << round;
        EXPECT_EQ(std::string(out.data(), 16), std::string(16, 'x'));
    }
    file.Cut(file.size);
    EXPECT_TRUE(Kve::Platform::CopyFromMapping(out.data(), file.data, file.size));
}

// A bus error outside a copy is left to what handled it before: the
// process does not go on as if nothing happened.
TEST(CopyFromMapping, ABusErrorOutsideACopyStillEndsTheProcess)
{
    KveTest::Child child([] {
        const MappedFile file(2);
        char byte = 0;
        if (!Kve::Platform::CopyFromMapping(&byte, file.data, 1))
            return 3;
        file.Cut(0);
        volatile char read = file.data[0];
        (void)read;
        return 0;
    });
    const int status = child.Wait();
    EXPECT_NE(status, 0);
    EXPECT_NE(status, 3);
    EXPECT_NE(status, -1);
}

// Rows of a block, forward and backward through the file, in one copy; a
// row beyond a cut fails the copy as a single copy does.
TEST(CopyFromMapping, RowsOfABlockInOneCopy)
{
    const MappedFile file(3);
    const std::size_t page = file.size / 3;
    const std::vector<char> expected = file.WritePattern(251);
    std::vector<char> out(4 * 6);
    const std::ptrdiff_t stride = 1000;
    ASSERT_TRUE(Kve::Platform::CopyRowsFromMapping(out.data(), file.data + 10, 6, stride, 4));
    for (std::size_t r = 0; r < 4; ++r)
        EXPECT_EQ(std::string(out.data() + 6 * r, 6), std::string(expected.data() + 10 + stride * r, 6)) << r;
    ASSERT_TRUE(Kve::Platform::CopyRowsFromMapping(out.data(), file.data + 3010, 6, -stride, 4));
    for (std::size_t r = 0; r < 4; ++r)
        EXPECT_EQ(std::string(out.data() + 6 * r, 6), std::string(expected.data() + 3010 - stride * r, 6)) << r;
    file.Cut(page);
    EXPECT_TRUE(Kve::Platform::CopyRowsFromMapping(out.data(), file.data + page - 3 * 1000 - 6, 6, 1000, 3));
    EXPECT_FALSE(Kve::Platform::CopyRowsFromMapping(out.data(), file.data + page - 3 * 1000, 6, 1000, 4));
}

// Rows of every length, a cell's two rows of 8 bytes among them, cut in
// the first row and in the second: the copy fails, the rows before the
// cut are copied, and the next copy before the cut succeeds.
TEST(CopyFromMapping, ACutInAnyRowOfABlockFailsItsCopy)
{
    struct Case
    {
        std::size_t length;
        std::size_t rows;
        std::size_t faultingRow;
    };
    const Case cases[] = {{8, 2, 0}, {8, 2, 1}, {8, 3, 2}, {4, 2, 1}, {16, 2, 0}, {16, 2, 1}, {6, 4, 3}};
    for (const Case& c : cases)
    {
        const MappedFile file(2);
        const std::size_t page = file.size / 2;
        const std::vector<char> expected = file.WritePattern(253);
        const std::ptrdiff_t stride = 512;
        // The faulting row starts just past the cut.
        const std::size_t first = page - stride * c.faultingRow;
        file.Cut(page);
        std::vector<char> out(c.length * c.rows, 0);
        EXPECT_FALSE(Kve::Platform::CopyRowsFromMapping(out.data(), file.data + first, c.length, stride, c.rows))
            << c.length << " bytes, row " << c.faultingRow;
        for (std::size_t r = 0; r < c.faultingRow; ++r)
            EXPECT_EQ(std::string(out.data() + c.length * r, c.length),
                      std::string(expected.data() + first + stride * r, c.length))
                << c.length << " bytes, row " << r;
        // Rows ending at the cut are whole in the file.
        const std::size_t before = page - c.length - stride * (c.rows - 1);
        ASSERT_TRUE(Kve::Platform::CopyRowsFromMapping(out.data(), file.data + before, c.length, stride, c.rows))
            << c.length << " bytes";
        for (std::size_t r = 0; r < c.rows; ++r)
            EXPECT_EQ(std::string(out.data() + c.length * r, c.length),
                      std::string(expected.data() + before + stride * r, c.length))
                << c.length << " bytes, row " << r;
    }
}

// A prefetch is a hint only: asked for pages cut from under a mapping, or
// for no mapping at all, it neither faults nor reads.
TEST(PrefetchForRead, PagesCutFromUnderAMappingOrNoMappingAtAllDoNotFault)
{
    KveTest::Child child([] {
        const MappedFile file(2);
        file.Cut(0);
        for (std::size_t at = 0; at < file.size; at += 64)
            Kve::Platform::PrefetchForRead(file.data + at);
        Kve::Platform::PrefetchForRead(nullptr);
        Kve::Platform::PrefetchForRead(reinterpret_cast<const void*>(~std::uintptr_t{0} - 63));
        return 0;
    });
    EXPECT_EQ(child.Wait(), 0);
}
