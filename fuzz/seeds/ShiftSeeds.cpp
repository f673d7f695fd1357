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

double Plane(double x, double y) { return 3 + 0.5 * x - 0.25 * y; }

Bytes Floats(std::initializer_list<float> header, int rows, int columns)
{
    Bytes b;
    for (float v : header)
        b.Put(v);
    for (int i = 0; i < rows * columns; ++i)
        b.Put(static_cast<float>(Plane(i % columns, i / columns)));
    return b;
}

/// The format byte (with the position flag) before the file.
Seed Checked(const std::string& name, std::uint8_t selector, const Bytes& file)
{
    const auto folder = SeedTempFolder("shifts");
    const std::string path = (folder / name).string();
    file.Save(path);
    const char* const keywords[] = {"ntv2", "gtx", "dsbb", "nadcon", "ngs", "nrcan", "lldlld", "eednnd"};
    const double scale[3] = {1, 1, 1};
    std::unique_ptr<Kve::geo2::grid_loader> l(Kve::geo2::make_grid_loader(keywords[selector % 8]));
    l->set_units(Kve::geo2::kinds::geographic_degree, scale, 0.0);
    l->set_file(path);
    std::vector<double> values;
    const bool read = l->prepare() && l->read_all(values) && !values.empty();
    std::filesystem::remove_all(folder);
    Require(read, name);
    return {name, std::string(1, static_cast<char>(selector)) + file.Text()};
}

} // namespace

std::vector<Seed> ShiftGridSeeds()
{
    auto shift = [](double lon, double lat, float& dlat, float& dlon) {
        dlat = static_cast<float>(1 + lat / 3600);
        dlon = static_cast<float>(2 - lon / 7200);
    };
    const Bytes ntv2 = KveShiftTest::Ntv2File({KveShiftTest::Ntv2Grid{"P", "NONE", 0, 7200, 0, 7200, 3600, 3600, shift},
                                               KveShiftTest::Ntv2Grid{"C", "P", 0, 3600, 0, 3600, 1800, 1800, shift}});
    Bytes dsbb;
    dsbb.Raw("DSBB", 4);
    dsbb.Put(std::uint16_t{4});
    dsbb.Put(std::uint16_t{3});
    for (double v : {10.0, 11.5, 50.0, 51.0, 1.0, 9.0})
        dsbb.Put(v);
    for (int i = 0; i < 12; ++i)
        dsbb.Put(static_cast<float>(Plane(i % 4, i / 4)));
    Bytes nadcon;
    nadcon.Raw("NADCON SEED                                             NADGRD  ", 64);
    nadcon.Put(std::int32_t{23});
    nadcon.Put(std::int32_t{3});
    nadcon.Put(std::int32_t{1});
    for (float v : {-100.f, 0.25f, 30.f, 0.25f, 0.f})
        nadcon.Put(v);
    nadcon.data.resize(24 * 4, 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 24; ++c)
            nadcon.Put(static_cast<float>(Plane(c, r)));
    Bytes ngs;
    for (double v : {40.0, 250.0, 0.5, 0.5})
        ngs.Put(v);
    for (std::int32_t v : {3, 4, 1})
        ngs.Put(v);
    for (int i = 0; i < 12; ++i)
        ngs.Put(static_cast<float>(Plane(i % 4, i / 4)));
    Bytes nrcan;
    for (std::int32_t v : {45 * 3600, 46 * 3600, 10 * 3600, 12 * 3600})
        nrcan.Put(v);
    nrcan.Put(std::uint16_t{1800});
    nrcan.Put(std::uint16_t{1800});
    nrcan.Put(std::int16_t{0});
    nrcan.Put(std::int16_t{1});
    nrcan.Put(1000.0);
    nrcan.Put(std::int16_t{4});
    nrcan.data.resize(40, 0);
    nrcan.Put(std::int16_t{0});
    nrcan.data.resize(48, 0);
    nrcan.Put(std::int16_t{1});
    nrcan.data.resize(80, 0);
    for (int i = 0; i < 15; ++i)
        nrcan.Put(i == 7 ? std::int32_t{9999000} : std::int32_t{1000 * i});
    return {
        Checked("ntv2-nested.gsb", 0x80, ntv2),
        Checked("ntv2-heights.gsb", 0x40, ntv2),
        Checked("egm-like.gtx", 1,
                KveShiftTest::GtxFile(-90, -180, 45, 90, 5, 4, [](double x, double y) { return float(Plane(x, y)); },
                                      true)),
        Checked("little.gtx", 0x41,
                KveShiftTest::GtxFile(10, 20, 1, 1, 3, 3, [](double x, double y) { return float(Plane(x, y)); },
                                      false)),
        Checked("rdnap.dsbb", 0x82, dsbb),
        Checked("nadcon.las", 3, nadcon),
        Checked("geoid.ngs", 4, ngs),
        Checked("geoid.byn", 5, nrcan),
        Checked("grid.lld", 0x86, Floats({162000.f, 165600.f, 1800.f, 36000.f, 43200.f, 1800.f}, 3, 5)),
        Checked("grid.een", 0x87, Floats({10.f, 12.f, 0.5f, 45.f, 46.f, 0.5f}, 3, 5)),
    };
}

} // namespace KveFuzz
