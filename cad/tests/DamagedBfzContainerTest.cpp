// Damaged Bfz containers: seeded mutations of a good container (text header,
// comments, nested blocks of both header forms, a georeference block) read
// the way the grid files read them: the header check, the block walk and the
// georeference record. Nothing may crash, overflow a position, allocate for
// a length the block does not hold, or write to the file.

#include "cad/BfzContainer.h"
#include "core/LittleEndian.h"
#include "core/tests/MutationSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace
{

class scratch_folder
{
public:
    scratch_folder()
    {
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("kve_bfz_damage_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
    }
    ~scratch_folder() { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A grid block enclosing a data block, a metadata block, a georeference
/// block; then an old-form (big-endian) block and the closing block.
std::string good_container(const std::string& path)
{
    write_file(path, {});
    Kve::bfz_container c;
    EXPECT_EQ(c.open(path, std::ios::in | std::ios::out | std::ios::binary), 0);
    EXPECT_EQ(c.write_header(), 0);
    c.begin_block(Kve::bfz_tag_grd5_surface, 1, 0);
    const std::int64_t parent = c.tell();
    c.begin_block(Kve::bfz_tag_grd5_data, 1, 64);
    const std::string data(64, 'd');
    c.write(data.data(), 1, data.size());
    c.begin_block(Kve::bfz_tag_grd5_metadata, 1, 0);
    const std::int32_t sizes[2] = {32, 8};
    c.write(sizes, 4, 2);
    std::string text = "{\"a\":1}";
    text.resize(32, '\0');
    c.write(text.data(), 1, text.size());
    c.end_block();
    c.begin_block(Kve::bfz_tag_georef, 2, 0);
    Kve::bfz_georef_record g;
    g.x_range[0] = 1, g.x_range[1] = 2;
    g.coordinate_system = "PROJCS[\"Test\"]";
    Kve::bfz_write_georef(g, c);
    c.end_block();
    c.rewrite_block_header(parent);
    // old form: big-endian tag and size, no extended flag
    unsigned char old[32] = {};
    const std::int32_t tag = 1000, size = 8;
    for (int i = 0; i < 4; ++i)
    {
        old[i] = static_cast<unsigned char>(tag >> (24 - 8 * i));
        old[4 + i] = static_cast<unsigned char>(size >> (24 - 8 * i));
    }
    c.write(old, 1, sizeof old);
    c.write("12345678", 1, 8);
    c.begin_block(Kve::bfz_tag_eof, 1, 0);
    EXPECT_EQ(c.close(), 0);
    return read_file(path);
}

/// The readers' walk: the header check, then the blocks in order (descending
/// into a grid block), each georeference block decoded. Answers the number of
/// blocks seen.
int read_container(const std::string& path)
{
    Kve::bfz_container c;
    if (c.open(path, std::ios::in | std::ios::binary) != 0)
        return 0;
    const int status = c.read_header();
    if (status == 1)
        return 0;
    const std::int64_t length = c.length();
    int blocks = 0;
    for (int i = 0; i < 64; ++i)
    {
        std::int64_t size = 0;
        const std::int32_t tag = c.next_block(&size);
        if (tag == 0 || tag == Kve::bfz_tag_eof)
            break;
        ++blocks;
        const std::int64_t start = c.tell();
        if (tag == Kve::bfz_tag_georef)
        {
            Kve::bfz_georef_record g;
            if (Kve::bfz_read_georef(c, g) == 0)
            {
                EXPECT_LE(static_cast<std::int64_t>(g.coordinate_system.size()), size);
            }
        }
        if (tag == Kve::bfz_tag_grd5_surface)
            continue; // a grid block encloses the blocks that follow
        if (size < 0 || size > length - start || !c.seek(start + size, std::ios::beg))
            break;
    }
    c.close();
    return blocks;
}

void read_damaged(const std::string& path, const std::string& bytes, KveTest::AllocationGuard& guard)
{
    write_file(path, bytes);
    guard.Reset();
    read_container(path);
    EXPECT_LE(guard.Largest(), KveTest::AllocationLimit(bytes.size()));
    EXPECT_EQ(read_file(path), bytes) << "a reader wrote the container";
}

} // namespace

TEST(DamagedBfzContainer, RandomMutationsReadSafely)
{
    scratch_folder s;
    const std::string good = good_container(s.file("good.bfz"));
    EXPECT_EQ(read_container(s.file("good.bfz")), 5);
    KveTest::Mutator mutate(1500, {"%%", "\n", "%% ZIZ 2.1 Binary\n", "\f"});
    KveTest::AllocationGuard guard;
    const std::string path = s.file("damaged.bfz");
    for (int i = 0; i < 1200; ++i)
    {
        SCOPED_TRACE(i);
        read_damaged(path, mutate.Mutate(good), guard);
        if (HasFailure())
            break;
    }
}

TEST(DamagedBfzContainer, HugeSizesAtEveryOffsetAndEveryCut)
{
    scratch_folder s;
    const std::string good = good_container(s.file("good.bfz"));
    KveTest::AllocationGuard guard;
    const std::string path = s.file("damaged.bfz");
    std::vector<std::string> inputs = KveTest::CountsAtEveryOffset(good);
    // 64-bit sizes of the extended form (behind a 32-bit size of -1): the
    // largest, the smallest, just short of the largest
    const std::int64_t sizes[] = {std::numeric_limits<std::int64_t>::max(),
                                  std::numeric_limits<std::int64_t>::min(),
                                  std::numeric_limits<std::int64_t>::max() - 40};
    for (std::size_t at = 0; at + 19 <= good.size(); ++at)
    {
        std::string copy = good;
        auto* b = reinterpret_cast<unsigned char*>(copy.data());
        Kve::PutLE<std::int32_t>(b, at, -1);
        Kve::PutLE<std::int64_t>(b, at + 11, sizes[at % 3]);
        inputs.push_back(std::move(copy));
    }
    for (std::size_t n = 0; n <= good.size(); ++n)
        inputs.push_back(good.substr(0, n));
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        SCOPED_TRACE(i);
        read_damaged(path, inputs[i], guard);
        if (HasFailure())
            break;
    }
}
