// Seeds of the shift-grid readers: one small grid of each format, written
// by the test writers and read back through its loader.

#include "fuzz/seeds/Seeds.h"
#include "geodesy/shifts/loader_registry.h"
#include "geodesy/shifts/grid_loader.h"
#include "geodesy/shifts/tests/GridFileWriters.h"

#include <cstdio>
#include <memory>

namespace KveFuzz
{
namespace
{

using KveShiftTest::Bytes;

/// The format byte (with the position flag) before the file.
Seed Checked(const std::string& name, std::uint8_t selector, const Bytes& file)
{
    // Every call uses the same folder name, so the folder has to be gone before the next call.
    const auto folder = SeedTempFolder("shifts");
    const std::string path = (folder / name).string();
    file.Save(path);
    const char* const keywords[] = {"ntv2", "gtx", "dsbb", "nadcon", "ngs", "nrcan", "lldlld", "eednnd"};
    const double scale[3] = {1, 1, 1};
    // The remainder keeps the low three bits, which pick the loader; 0x40 and 0x80 are multiples
    // of 8 and don't change the choice. So 0x82 gives index 2, "dsbb", and 0x41 gives index 1,
    // "gtx".
    std::unique_ptr<Kve::geo2::grid_loader> l(Kve::geo2::make_grid_loader(keywords[selector % 8]));
    l->set_units(Kve::geo2::kinds::geographic_degree, scale, 0.0);
    l->set_file(path);
    std::vector<double> values;
    // The values are read only if prepare succeeds, and a grid that loads without any values
    // counts as a failure.
    const bool read = l->prepare() && l->read_all(values) && !values.empty();
    std::filesystem::remove_all(folder);
    Require(read, name);
    return {name, std::string(1, static_cast<char>(selector)) + file.Text()};
}

} // namespace

std::vector<Seed> ShiftGridSeeds()
{
    // Gives both shifts as simple slopes: at 3600, 3600 dlat is 2 and dlon is 1.5. Parent and
    // child grid share it, so they agree where they overlap.
    auto shift = [](double lon, double lat, float& dlat, float& dlon) {
        dlat = static_cast<float>(1 + lat / 3600);
        dlon = static_cast<float>(2 - lon / 7200);
    };
    const Bytes ntv2 = KveShiftTest::Ntv2File({KveShiftTest::Ntv2Grid{"P", "NONE", 0, 7200, 0, 7200, 3600, 3600, shift},
                                               KveShiftTest::Ntv2Grid{"C", "P", 0, 3600, 0, 3600, 1800, 1800, shift}});
    // The same nested file appears twice, with 0x80 and 0x40; both pick loader 0 and differ only
    // in the flag bits kept in the seed's first byte.
    return {
        Checked("ntv2-nested.gsb", 0x80, ntv2),
        Checked("ntv2-heights.gsb", 0x40, ntv2),
        Checked("egm-like.gtx", 1,
                KveShiftTest::GtxFile(-90, -180, 45, 90, 5, 4,
                                      [](double x, double y) { return float(KveShiftTest::SamplePlane(x, y)); }, true)),
        Checked("little.gtx", 0x41,
                KveShiftTest::GtxFile(10, 20, 1, 1, 3, 3,
                                      [](double x, double y) { return float(KveShiftTest::SamplePlane(x, y)); }, false)),
        Checked("rdnap.dsbb", 0x82, KveShiftTest::SampleDsbb()),
        Checked("nadcon.las", 3, KveShiftTest::SampleNadcon()),
        Checked("geoid.ngs", 4, KveShiftTest::SampleNgs()),
        Checked("geoid.byn", 5, KveShiftTest::SampleNrcan()),
        Checked("grid.lld", 0x86, KveShiftTest::SampleLatLon()),
        Checked("grid.een", 0x87, KveShiftTest::SampleEastNorth()),
    };
}

} // namespace KveFuzz
