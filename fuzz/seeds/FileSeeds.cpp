// Seeds of the file readers outside the survey database: layouts, record
// and point-data files, grids, the shared block buffer, CAD Bfz files and
// the legacy datum files. Each is written by the project's writer where it has one (the Ridi5 grid, the shift grids and
// the definition lists come from outside; their seeds follow the layouts
// their readers document, as the readers' tests build them).

#include "fuzz/seeds/Seeds.h"

#include "cad/bfz/CadBfzReader.h"
#include "cad/bfz/CadBfzWriter.h"
#include "cad/engine/DgnLevelTable.h"
#include "cad/tests/CadTestTrees.h"
#include "core/MessageNotifier.h"
#include "core/MultiIPCBuffer.h"
#include "geodesy/legacy_datum/CShiftList.h"
#include "geodesy/legacy_datum/CSpheroidList.h"
#include "geodesy/legacy_datum/CorrectionGridFiles.h"
#include "geodesy/legacy_datum/NadconGrid.h"
#include "geodesy/legacy_datum/tests/WorkFolder.h"
#include "grids/CKVEGrid.h"
#include "grids/Ridi5Grid.h"
#include "grids/tests/Ridi5TestGrid.h"
#include "layout/CRynexXml.h"
#include "pointdata/genbin2/CFileIterator.h"
#include "pointdata/genbin2/File.h"
#include "pointdata/tests/SyntheticYwd.h"
#include "pointdata/ywd2/YWDFileCollection.h"

#include <unistd.h>

#include <cmath>
#include <cstring>

namespace KveFuzz
{

namespace
{

// The seed functions below share one path: build a file or buffer with a writer or a test helper,
// read it back with the project's reader, check a few facts through Require, and keep the bytes.
// Files live in a temporary folder that is removed once the bytes are in memory. Text turns byte
// vectors into the strings that seeds hold, and PairSeed packs two files into one seed for the
// legacy datum target.
std::string Text(const std::vector<char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A seed of two files for the legacy datum target: reader byte, length of
// the first file, both files.
std::string PairSeed(int reader, const std::vector<char>& a, const std::vector<char>& b)
{
    std::string s(1, static_cast<char>(reader));
    // The length is stored low byte first in two bytes, so the first file must stay under 65536
    // bytes. A correction file of 84 bytes gives 0x54 and 0x00.
    s += static_cast<char>(a.size() & 0xFF);
    s += static_cast<char>(a.size() >> 8);
    return s + Text(a) + Text(b);
}

} // namespace

// Saves a loaded sample and uses the saved copy as the seed, so the bytes are in the form the
// project's writer gives. The copy is loaded with the kind found in the first load and must have
// the same number of items.
std::vector<Seed> LayoutSeeds()
{
    const auto folder = SeedTempFolder("layout");
    const auto saved = (folder / "export.xml").string();
    CRynexXml layout;
    Require(layout.Load(KVE_SOURCE_DIR "/layout/samples/SampleExport.xml", -1), "sample layout");
    Require(layout.Save(saved), "layout save");
    CRynexXml back;
    Require(back.Load(saved, layout.header.kind) && back.GetItemCount() == layout.GetItemCount(), "saved layout");
    std::vector<Seed> seeds{{"export-layout.xml", SlurpFile(saved)}};
    std::filesystem::remove_all(folder);
    return seeds;
}

std::vector<Seed> RecordFileSeeds()
{
    using namespace Kve::GenBin2;
    const auto folder = SeedTempFolder("records");
    const std::string path = (folder / "good.gb2").string();
    {
        File f(File::IoStd);
        Require(f.Open(path, File::Write), "record file create");
        // Appends 6 + 6 + 3 = 15 records, as the third stream gets one only for i = 0, 2 and 4.
        for (int i = 0; i < 6; ++i)
        {
            // The payloads grow from 1 to 36 bytes (1, 8, 15, 22, 29, 36), each of one repeated
            // letter from a to f.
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
        // Index 2 is the third record of the stream, with 15 bytes, and the new payload has 19, so
        // the replacement is longer than what it replaces. The offset comes from the listing just
        // made, which therefore has to follow the appends.
        f.ReplaceRecord({2010, 1, 1}, 19, 7, list.records.at(2).offset, "much longer payload", 19);
        f.Close();
    }
    File f(File::IoStd);
    Require(f.Open(path, File::Read), "record file open");
    FileList files(&f);
    CFileIteratorAll all(&files);
    int n = 0;
    // The bound ends the walk even if the iterator never reports an end; n counts the records met.
    while (all.Next() && ++n < 1000)
        all.ReadPayload();
    // Fifteen is the number of appended records and serves as a lower limit, not an exact count.
    Require(n >= 15, "record file walk: " + std::to_string(n));
    f.Close();
    std::vector<Seed> seeds{{"three-streams.gb2", SlurpFile(path)}};
    std::filesystem::remove_all(folder);
    return seeds;
}

// One ping per transducer and two beams are written, and the collection must find at least one
// ping before the file is taken as a seed.
std::vector<Seed> PointDataSeeds()
{
    const auto folder = SeedTempFolder("ywd");
    const std::string path = (folder / "synthetic.ywd").string();
    PointDataTest::SyntheticOptions options;
    options.pingsPerTransducer = 1;
    options.beams = 2;
    Require(PointDataTest::WriteSyntheticYwd(path, options) > 0, "point-data file write");
    Kve::YWD2::YWDFileCollection c(path, true, 100);
    Require(c.TotalPingCount() > 0, "point-data file pings");
    std::vector<Seed> seeds{{"synthetic.ywd", SlurpFile(path)}};
    std::filesystem::remove_all(folder);
    return seeds;
}

std::vector<Seed> LayeredGridSeeds()
{
    const auto folder = SeedTempFolder("grid");
    const std::string path = (folder / "g.grd").string();
    {
        // The grid lives in its own block, so it is destroyed before the file is opened again
        // below.
        CKVEGrid grid;
        Require(grid.Create(path, 2.0, 0) && grid.AddLayer("Depth", {0, 1}) && grid.AddLayer("Other", {0, 10}) &&
                    grid.SetOrigin(1000, 2000),
                "layered grid create");
        const unsigned char depth[5] = {1, 3, 0, 0, 0};
        const unsigned char other[2] = {1, 7};
        for (int i = 0; i < 3; ++i)
        {
            // Integer division makes i / 2 run 0, 0, 1, so the three bins lie at (32768, 32768),
            // (32769, 32768) and (32770, 32769). The other layer stays at 32768 in the second
            // coordinate.
            grid.SetBinRecord(0, 0, 32768 + i, 32768 + i / 2, i, 2 * i, depth);
            grid.SetBinRecord(1, 0, 32768 + i, 32768, 5, i, other);
        }
        grid.SetBinRecord(0, 3, 32768, 32768, 1, 1, depth);
        grid.SetBinRecord(1, 5, 32768, 32768, 0, 0, other);
    }
    CKVEGrid back;
    Require(back.Open(path, true) && back.GetLayerCount() == 2, "layered grid");
    back.Close();
    std::vector<Seed> seeds{{"two-layers.grd", SlurpFile(path)}};
    std::filesystem::remove_all(folder);
    return seeds;
}

std::vector<Seed> Ridi5Seeds()
{
    using namespace Ridi5Test;
    const auto folder = SeedTempFolder("ridi5");
    // Two configurations and two layers; a partition holds a fixed number of
    // cells, so the grid with one is large and the others have none.
    test_grid g;
    // The extent is inclusive at both ends and so spans two columns and two rows.
    g.hb.min_column = 32768, g.hb.max_column = 32769, g.hb.min_row = 32766, g.hb.max_row = 32767;
    g.hb.extent_valid = 1;
    g.configuration_types = {1, 2};
    stored_layer_record second;
    second.id = 2;
    second.name = "Second";
    // Ties the added layer to the second of the two configuration types set above.
    second.configuration_type = 2;
    g.layers.push_back(second);
    // This snapshot must be taken before add_partition changes g; taken later, the empty grid
    // would contain the partition too.
    const std::vector<unsigned char> empty = g.region();
    // The partition is placed at the highest column and row of the extent.
    g.add_partition(32769, 32767, 1000.0);
    const std::vector<unsigned char> one = g.region();
    const std::string plain = (folder / "one.grd").string(), container = (folder / "empty.bfz").string();
    write_bytes(plain, one);
    write_container(container, empty);
    // Each path is paired with the number of partitions it must report: one for the plain file,
    // none for the container.
    for (const auto& [path, partitions] : {std::pair{plain, 1u}, std::pair{container, 0u}})
    {
        Kve::Ridi5::grid back;
        Require(back.open(path, true) && back.partition_count() == partitions, "Ridi5 grid " + path);
    }
    std::vector<Seed> seeds{
        {"empty.grd", Text(empty)}, {"one-partition.grd", Text(one)}, {"empty-container.bfz", SlurpFile(container)}};
    std::filesystem::remove_all(folder);
    return seeds;
}

// Writes happen under the exclusive lock, and the checks and the copy of the data segment under a
// shared one. The process id in the name keeps runs side by side apart, and RemoveAll follows once
// the buffer object is gone.
std::vector<Seed> IpcBlockSeeds()
{
    const std::string name = "KVE_SEEDS_BLOCKS_" + std::to_string(getpid());
    std::string bytes;
    {
        Kve::MultiIPCBuffer buffer(name);
        buffer.LockExclusive(-1);
        const std::uint32_t plain = buffer.AddBlock(7, 64, 0);
        std::memcpy(buffer.GetBlockData(plain), "block seven", 11);
        // A ring of 96 bytes with 16-byte records has six slots. Eight records are added, so it
        // wraps, and the count checked below stays at six.
        const std::uint32_t ring = buffer.AddRingBlock(9, 96, 16);
        for (int i = 0; i < 8; ++i)
            buffer.AddRingRecord(ring, "0123456789abcdef", 16);
        buffer.SetBlockTime(plain, CKVETime::FromUnixSeconds(1.7e9));
        buffer.Unlock();
        buffer.LockShared(-1);
        Require(buffer.GetBlockCount() == 2 && buffer.GetRecordCount(ring) == 6, "block buffer");
        const auto* view = static_cast<const char*>(buffer.GetDataSegment()->View());
        bytes.assign(view, static_cast<std::size_t>(buffer.GetSize()));
        buffer.Unlock();
    }
    Kve::ResizableIPCBuffer::RemoveAll(name);
    return {{"two-blocks", bytes}};
}

// Gives the same test tree in two forms, the stream that write_bfz returns and the file it writes
// to a path. The file is read back and must have children.
std::vector<Seed> CadBfzSeeds()
{
    const std::string stream = Kve::cad::write_bfz(*cadtest::full_tree());
    const auto folder = SeedTempFolder("cadbfz");
    const std::string path = (folder / "tree.bfz").string();
    Kve::cad::write_bfz(path, *cadtest::full_tree());
    Kve::cad::group back(path);
    Require(!back.children.empty(), "CAD Bfz file");
    std::vector<Seed> seeds{{"full-tree-stream", stream}, {"full-tree.bfz", SlurpFile(path)}};
    std::filesystem::remove_all(folder);
    return seeds;
}

std::vector<Seed> DgnLevelTableSeeds()
{
    using namespace Kve::TM;
    std::vector<std::string> many;
    for (int layer = 0; layer < 70; ++layer)
        many.push_back("L" + std::to_string(layer));
    // The space after the escape matters: a hex escape takes in every hex digit that follows it.
    // The byte 0xE9 puts a character outside ASCII into the table.
    const std::vector<std::string> few = {"0", "Caf\xE9 plan", "SOUNDINGS 2026"};
    std::vector<Seed> seeds;
    for (const auto& [name, layers] : {std::pair{"few.levels", few}, {"many.levels", many}})
    {
        const std::string text = FormatDgnLevelTable(layers);
        const std::map<int, std::string> back = ParseDgnLevelTable(text);
        // Levels run from 0 to kHighestDgnLevel, so a longer layer list is expected back cut to
        // that many entries. The level is also the index into the layer list, which the loop below
        // relies on.
        bool same = back.size() == std::min<std::size_t>(layers.size(), kHighestDgnLevel + 1);
        for (const auto& [level, layer] : back)
            same = same && layer == layers[static_cast<std::size_t>(level)];
        Require(same, std::string("level table ") + name);
        seeds.push_back({name, text});
    }
    return seeds;
}

std::vector<Seed> LegacyDatumSeeds()
{
    using namespace legacy_datum_test;
    GridValues g = TestGrid();
    g.columns = 23; // the fewest a NADCON grid has
    g.rows = 3;
    const auto folder = SeedTempFolder("datum");
    const std::string las = (folder / "t.las").string(), los = (folder / "t.los").string();
    // The temporary stream closes at the end of the statement, so both files are complete before
    // the reader opens them.
    std::ofstream(las, std::ios::binary) << Text(NadconFile(g, true));
    std::ofstream(los, std::ios::binary) << Text(NadconFile(g, false));
    CNadConGrid nadcon(las, los, 2);
    Require(nadcon.Kind() == 2, "NADCON pair");

    // A correction pair of 5 × 3 nodes, kind 1 (columns from the east).
    auto correction = [](bool east) {
        std::vector<char> b;
        auto put = [&](float v) { b.insert(b.end(), reinterpret_cast<char*>(&v), reinterpret_cast<char*>(&v) + 4); };
        // The header gives start, end and step for each axis: (1400 - 1000) / 100 + 1 = 5 nodes
        // and (5100 - 5000) / 50 + 1 = 3. That makes the 15 values below, and 21 floats or 84
        // bytes in all.
        for (float v : {1000.f, 1400.f, 100.f, 5000.f, 5100.f, 50.f})
            put(v);
        for (int i = 0; i < 15; ++i)
            put(east ? 0.5f + 0.01f * static_cast<float>(i) : -0.25f);
        return b;
    };
    // Found by name in the "Shift" folder below the current one.
    std::filesystem::create_directories(folder / "Shift");
    std::ofstream(folder / "Shift" / "gE.bin", std::ios::binary) << Text(correction(true));
    std::ofstream(folder / "Shift" / "gN.bin", std::ios::binary) << Text(correction(false));
    const auto current = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is put back before the result is
    // checked, and before the temporary folder is removed.
    std::filesystem::current_path(folder);
    const bool pairRead = [] {
        CCorrectionGridPair pair("gE", "gN", -999.0, 1);
        return pair.Kind() == 1 && pair.Columns() == 5;
    }();
    std::filesystem::current_path(current);
    Require(pairRead, "correction grid pair");

    // Mixes line ends on purpose of coverage: some lines close with CR LF and others with LF
    // alone. Code 157, looked up below, is on a CR LF line.
    const std::string shifts = "# shifts\nV1\n12,A,0,7,23,,Seven,1.0\r\n157,F,15,7,6,BD72LB72,Belgium,0.01\n"
                               "8903,A,8900,0,0,,Paris,2.2014025\n";
    const std::string spheroids = "Bessel*6377397.155*299.1528128\nA*6378000*300\n# comment\nC*6371000*0*12\n";
    std::ofstream(folder / "shifts.dat") << shifts;
    std::ofstream(folder / "spheroids.dat") << spheroids;
    CShiftList shiftList;
    Require(shiftList.ReadFile(folder / "shifts.dat") && shiftList.Find(157), "shift list");
    CSpheroidList spheroidList;
    Require(spheroidList.ReadFile(folder / "spheroids.dat"), "spheroid list");
    std::filesystem::remove_all(folder);
    // The first byte of each seed picks the reader, 0 to 3. The two lists are single texts, so
    // they follow that byte directly, without the length field that PairSeed adds.
    return {{"nadcon-pair", PairSeed(0, NadconFile(g, true), NadconFile(g, false))},
            {"correction-pair", PairSeed(1, correction(true), correction(false))},
            {"shift-list", std::string(1, '\x02') + shifts},
            {"spheroid-list", std::string(1, '\x03') + spheroids}};
}

} // namespace KveFuzz
