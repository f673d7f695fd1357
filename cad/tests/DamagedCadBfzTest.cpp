// Damaged CAD Bfz files, bare and wrapped in a tagged file: seeded
// mutations and huge counts over every offset. The readers may only throw
// their own errors, never allocate beyond the bytes there, and the path
// form names the file in its message.

#include "CadTestTrees.h"
#include "cad/bfz/CadBfzReader.h"
#include "cad/bfz/CadBfzWriter.h"
#include "cad/bfz/MemoryStream.h"
#include "core/BufferReadError.h"
#include "core/FileOpenError.h"
#include "core/FileReadError.h"
#include "core/LittleEndian.h"
#include "core/tests/MutationSupport.h"

#include <gtest/gtest.h>

using namespace Kve::cad;
using namespace cadtest;
namespace bfz = Kve::bfz;

namespace
{
// Puts a bare stream inside two nested blocks behind the text header, then adds a closing block.
// Tests compute offsets from this layout, so a change here has to be carried over to them.
std::string wrap(const std::string& stream)
{
    std::string h;
    // Writes one 32-byte little-endian block header. The size is stored twice, as 32 bits at
    // offset 4 and as 64 bits at offset 15, and both have to agree.
    auto header = [&h](std::int32_t tag, std::int64_t size) {
        unsigned char b[32] = {};
        Kve::PutLE<std::int32_t>(b, 0, tag);
        Kve::PutLE<std::int32_t>(b, 4, static_cast<std::int32_t>(size));
        b[10] = b[11] = b[12] = 1;
        Kve::PutLE<std::uint16_t>(b, 13, 1);
        Kve::PutLE<std::int64_t>(b, 15, size);
        h.append(reinterpret_cast<const char*>(b), 32);
    };
    h = "%% ZIZ 2.1 Binary\n%%\f\n";
    // The outer block also encloses the inner header: a stream of 100 bytes gives 132 here and 100
    // in the next line.
    header(10640, 32 + static_cast<std::int64_t>(stream.size()));
    header(1600, static_cast<std::int64_t>(stream.size()));
    h += stream;
    header(999999999, 0);
    return h;
}

/// Runs a read; fails the test for any error that is not the readers' own.
template <typename Read> void expect_own_errors(Read read, const std::string& label, const std::string& path = {})
{
    // Handlers are tried in order, so the specific types have to stand before std::runtime_error
    // and std::exception. Returning without an error is fine too, since a mutation can leave the
    // bytes readable.
    try
    {
        read();
    }
    catch (const bfz::read_error& e)
    {
        // Reads from memory pass no path and skip this check.
        if (!path.empty())
        {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << label << ": " << e.what();
        }
    }
    catch (const Kve::end_of_buffer_read_error&)
    {
    }
    catch (const std::logic_error&) // spline rules, the edge list's length
    {
    }
    catch (const Kve::file_open_error&)
    {
        // The caller has just written the file, so failing to open it points at the test's
        // surroundings, not at the damage.
        ADD_FAILURE() << label << ": the file must open";
    }
    catch (const std::runtime_error& e)
    {
        // A plain runtime_error is accepted only with this one message; any other text fails the
        // test.
        EXPECT_NE(std::string(e.what()).find("bfz::read_line: missing vertex attributes"), std::string::npos)
            << label << ": " << e.what();
    }
    catch (const std::exception& e)
    {
        ADD_FAILURE() << label << ": foreign error " << e.what();
    }
}

// Feeds the same bytes to both entry points, the group constructor and read_primitive. The second
// gets a fresh stream because the first has already moved its own forward.
void read_in_memory(const std::string& bytes)
{
    bfz::memory_istream in(bytes);
    group g(in, 0, 0);
    bfz::memory_istream again(bytes);
    bfz::read_primitive(again);
}

// A compact tree for the tests that repeat a read at many offsets, where each added byte means
// more reads.
std::unique_ptr<group> small_tree()
{
    auto root = std::make_unique<group>();
    root->texts[fourcc("name")] = "n";
    auto l = std::make_unique<line>();
    auto* g = new geom::line_3d();
    g->vertices = {{1, 2, 3}};
    g->real_channels[fourcc("vxmp")] = {1};
    l->components.push_back(g);
    // Four knots and two points give degree 4 - 2 - 1 = 1, the lowest the spline rules allow, so
    // damage to either count soon breaks them.
    l->components.push_back(new geom::spline({{0, 0, 0}, {1, 1, 1}}, {0, 0, 1, 1}));
    l->custom["k"] = "v";
    root->add(std::move(l));
    auto a = std::make_unique<area>();
    a->edges.emplace_back();
    a->edges.back().geometry.push_back(new geom::arc());
    root->add(std::move(a));
    root->add_point({1, 2, 3}).id = 4;
    auto c = std::make_unique<point_cloud>();
    c->points.resize(1);
    root->add(std::move(c));
    return root;
}
} // namespace

TEST(DamagedCadBfz, SeededMutationsOfBothLayers)
{
    const std::string good = write_bfz(*full_tree());
    // One seeded mutator serves both loops, so the bytes of the second loop depend on the draws
    // made in the first; changing a count or the order changes the later inputs.
    KveTest::Mutator mutator(20251217, {"purg", "enil", "\x01\x00", "rndI", "talg", "ivlg", "rung"});
    KveTest::AllocationGuard guard;
    for (int i = 0; i < 1500; ++i)
    {
        const std::string bytes = mutator.Mutate(good);
        // Reset comes after the mutation, so only what the reader allocates is measured.
        guard.Reset();
        expect_own_errors([&] { read_in_memory(bytes); }, "stream mutation " + std::to_string(i));
        // The limit grows with the input: 1000 bytes allow 6096. A reader that reserves space for
        // a damaged count before comparing it with the bytes left would exceed it.
        EXPECT_LE(guard.Largest(), 2 * bytes.size() + 4096) << "stream mutation " << i;
    }

    scratch_folder dir;
    const std::string wrapped = wrap(good);
    for (int i = 0; i < 200; ++i)
    {
        // Even rounds write the bare stream and odd rounds the wrapped one, 100 each, with two
        // file names used in turn.
        const std::string path = dir.file("damaged" + std::to_string(i % 2) + ".bfz");
        const std::string bytes = mutator.Mutate(i % 2 ? wrapped : good);
        write_file(path, bytes);
        guard.Reset();
        expect_own_errors([&] { group g(path); }, "file mutation " + std::to_string(i), path);
        // The fixed part is larger than for reads from memory, 65536 against 4096, because this
        // path goes through a file.
        EXPECT_LE(guard.Largest(), 2 * bytes.size() + 65536) << "file mutation " << i;
        EXPECT_EQ(read_file(path), bytes); // reading never writes
    }
}

TEST(DamagedCadBfz, HugeCountsAtEveryOffset)
{
    const std::string good = write_bfz(*small_tree());
    KveTest::AllocationGuard guard;
    int n = 0;
    for (const std::string& bytes : KveTest::CountsAtEveryOffset(good))
    {
        // The input copies exist before the loop body runs, so resetting here leaves them out of
        // the measurement.
        guard.Reset();
        expect_own_errors([&] { read_in_memory(bytes); }, "count copy " + std::to_string(n));
        EXPECT_LE(guard.Largest(), 2 * bytes.size() + 4096) << "count copy " << n;
        ++n;
    }
    // Every prefix of the wrapped form.
    scratch_folder dir;
    const std::string wrapped = wrap(good);
    const std::string path = dir.file("cut.bfz");
    // Starts with an empty file and goes on in steps of seven bytes; the complete file is not
    // among the inputs.
    for (std::size_t cut = 0; cut < wrapped.size(); cut += 7)
    {
        write_file(path, wrapped.substr(0, cut));
        expect_own_errors([&] { group g(path); }, "prefix " + std::to_string(cut), path);
    }
}

TEST(DamagedCadBfz, WrappedFileCutShortIsRefusedNamingTheFile)
{
    const std::string stream = write_bfz(*small_tree());
    const std::string wrapped = wrap(stream);
    // Has to match the text that wrap writes, because the offsets below are counted from its end.
    const std::size_t header_text = std::string("%% ZIZ 2.1 Binary\n%%\f\n").size();
    // 64 is the two 32-byte headers in front of the stream. A cut exactly here keeps the whole
    // stream and loses the entire closing block, and the file still has to load.
    const std::size_t stream_end = header_text + 64 + stream.size();
    scratch_folder dir;
    const std::string path = dir.file("cut.bfz");
    write_file(path, wrapped);
    // The undamaged file sets the number of children that the accepted cuts must reproduce; the
    // next check keeps an empty result from passing as a match.
    const std::size_t whole = group(path).children.size();
    ASSERT_GT(whole, 0u);

    struct Case
    {
        std::string label;
        std::string bytes;
        bool refused;
    };
    std::vector<Case> cases;
    // Every cut from the first block header on: inside the headers or the stream the file is
    // damaged; inside the closing block the drawing is whole.
    for (std::size_t cut = header_text; cut < wrapped.size(); ++cut)
        cases.push_back({"cut at " + std::to_string(cut), wrapped.substr(0, cut), cut < stream_end});
    // A data block that claims one byte more than the file holds.
    std::string claims_more = wrap(stream).substr(0, stream_end);
    // The inner header starts 32 bytes after the text, behind the outer one, and both of its size
    // fields are raised. For a stream of 100 bytes it claims 101. The closing block was cut off
    // above, as its first byte would otherwise supply the missing one.
    Kve::PutLE<std::int32_t>(reinterpret_cast<unsigned char*>(claims_more.data()), header_text + 32 + 4,
                             static_cast<std::int32_t>(stream.size() + 1));
    Kve::PutLE<std::int64_t>(reinterpret_cast<unsigned char*>(claims_more.data()), header_text + 32 + 15,
                             static_cast<std::int64_t>(stream.size() + 1));
    cases.push_back({"data block one byte too long", claims_more, true});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        write_file(path, c.bytes);
        if (c.refused)
        {
            try
            {
                group g(path);
                // Reached only when the damaged file loads without an error. An exception other
                // than read_error is not caught here and fails the test through the framework.
                ADD_FAILURE() << "loaded " << g.children.size() << " objects";
            }
            catch (const bfz::read_error& e)
            {
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
        }
        else
            EXPECT_EQ(group(path).children.size(), whole);
    }
}
