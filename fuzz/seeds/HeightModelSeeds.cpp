// Seeds of the height model target: a small grid imported from a GTX source
// and written by the model's own writer in its three own formats, each
// loaded back. The first byte picks the format (its place in the target's
// table).

#include "fuzz/seeds/Seeds.h"
#include "fuzz/seeds/ModelFolder.h"

#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_geoid/CGeoidModel.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace KveFuzz
{

namespace
{

// 5 × 6 nodes from 50° N, 2° E at 0.25° (a little-endian GTX source).
void WriteSource(const std::filesystem::path& path)
{
    std::string gtx(40, '\0');
    const double header[4] = {50.0, 2.0, 0.25, 0.25};
    std::memcpy(gtx.data(), header, 32);
    const std::int32_t counts[2] = {5, 6};
    std::memcpy(gtx.data() + 32, counts, 8);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
        {
            const float v = 40.0f + r * 0.5f + c * 0.25f;
            gtx.append(reinterpret_cast<const char*>(&v), 4);
        }
    std::ofstream(path, std::ios::binary) << gtx;
}

void WriteModelList()
{
    std::ofstream("Geoid/GEOIDMODELS.xml", std::ios::binary)
        << "<?xml version=\"1.0\"?>\r\n<GEOIDMODELS version=\"1\" date=\"2026\">\r\n"
           "<GeoidModel id=\"5\" status=\"enabled\"><GeoidName>Seed</GeoidName><DatumName>Seed Geoid</DatumName>"
           "<ShortName>SEED</ShortName><CalcOption>bilinear</CalcOption><GeoidFile>seed.bin</GeoidFile>"
           "<FileOption>lldlld</FileOption><FileUnit>seconds</FileUnit><FileType>binary</FileType>"
           "<FileDatum>wgs84</FileDatum><GeoidData>source.gtx</GeoidData><DataOption>gtx</DataOption>"
           "<DataUnit>degrees</DataUnit><DataType>binary</DataType><Mask>-999</Mask><Factor>1</Factor>"
           "<Offset>0</Offset><StDev>0.5</StDev></GeoidModel>"
           "\r\n\t<!-- GEOID_LINES = 900 -->\r\n\r\n\t<!-- LEVEL_LINES = 1900 -->\r\n</GEOIDMODELS>\r\n";
}

} // namespace

std::vector<Seed> HeightModelSeeds()
{
    const auto folder = SeedTempFolder("height_models");
    std::vector<Seed> seeds;
    {
        const ModelFolder scope(folder);
        WriteSource(folder / "Geoid/source.gtx");
        WriteModelList();
        CGeoidModel source(5, 0, -1, nullptr, 0.0, 0.0, false);
        Require(source.ImportData(-1, -1, nullptr, 0, 0, nullptr), "height model import");
        const double expected = source.GetHeight(50.5, 2.5, 0.0);
        // The formats at places 0, 1 and 2 of the target's table.
        const int formats[] = {10, 20, 25};
        for (int place = 0; place < 3; ++place)
        {
            const std::string path = (folder / ("model-" + std::to_string(formats[place]) + ".bin")).string();
            Require(source.WriteFile(path.c_str(), nullptr, formats[place], nullptr) > 0, "height model write");
            CGeoidModel back;
            Require(back.LoadFile(5, 10, path.c_str(), 1.0, 0.0, formats[place]) &&
                        std::fabs(back.GetHeight(50.5, 2.5, 0.0) - expected) < 1e-4,
                    "height model " + path);
            seeds.push_back({"model-" + std::to_string(formats[place]),
                             std::string(1, static_cast<char>(place)) + SlurpFile(path)});
        }
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
