// Seeds of the chart datum target: a survey database written by the
// database's block writer (WGS 84 on UTM zone 31 and a vertical record
// naming geoid model 5 and level model 1005) followed by the height model
// target's own-format model file, as an own binary grid and as a terrain
// project; and the database alone. Each reads back as a chart datum whose
// offset is the model's height twice (geoid and level).

#include "fuzz/seeds/ModelFolder.h"
#include "fuzz/seeds/Seeds.h"

#include "geodesy/legacy_geoid/CGeoidModel.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/CChartDatumConverter.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"

#include <cmath>
#include <fstream>

namespace KveFuzz
{

std::vector<Seed> HeightModelSeeds();

namespace
{

std::string SurveyDatabase(const std::filesystem::path& path)
{
    legacy_survey_test::HeaderListBuilder b;
    b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
    b.TransverseMercator(1, 3.0);
    b.Vertical(5, 1005);
    {
        CKVEFile f;
        Require(f.Open(path, CKVEFile::modeCreate), "chart datum database create");
        f.WriteValue(std::int32_t{1});
        b.list.WriteBlock(f, false);
    }
    CChartDatumConverter converter(nullptr);
    Require(converter.LoadFromDatabase(path.string()), "chart datum database");
    return SlurpFile(path);
}

void WriteModelList(const char* file)
{
    const auto model = [file](const char* element, int id) {
        return std::string("<") + element + " id=\"" + std::to_string(id) +
               "\" status=\"enabled\"><GeoidName>S</GeoidName><DatumName>Seed</DatumName>"
               "<CalcOption>bilinear</CalcOption><GeoidFile>" + file +
               "</GeoidFile><FileOption>lldlld</FileOption><FileType>binary</FileType>"
               "<FileDatum>wgs84</FileDatum><StDev>0.05</StDev></" + element + ">";
    };
    std::ofstream("Geoid/GEOIDMODELS.xml", std::ios::binary)
        << "<?xml version=\"1.0\"?>\r\n<GEOIDMODELS version=\"1\" date=\"2026\">\r\n" << model("GeoidModel", 5)
        << "\r\n\t<!-- GEOID_LINES = 900 -->\r\n" << model("LevelModel", 1005)
        << "\r\n\t<!-- LEVEL_LINES = 1900 -->\r\n</GEOIDMODELS>\r\n";
}

std::string Framed(char kind, const std::string& database, const std::string& model)
{
    const std::size_t n = database.size();
    if (n > 0xFFFF)
        throw std::runtime_error("chart datum seed database too large");
    return std::string{kind, static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} + database + model;
}

} // namespace

std::vector<Seed> ChartDatumSeeds()
{
    // The own-format grid (50°..51° N, 2°..3.25° E) the height model seeds hold.
    const std::string model = HeightModelSeeds().at(0).bytes.substr(1);
    const auto folder = SeedTempFolder("chart_datum");
    std::vector<Seed> seeds;
    {
        const ModelFolder scope(folder);
        const std::string database = SurveyDatabase(folder / "survey.db");
        std::ofstream("Geoid/seed.bin", std::ios::binary) << model;
        WriteModelList("seed.bin");
        CGeoidModel grid;
        Require(grid.LoadFile(5, 10, "Geoid/seed.bin", 1.0, 0.0, 10), "chart datum model");
        const double height = grid.GetHeight(50.5, 2.5, 0.0);
        CKVEFile f;
        Require(f.Open(folder / "survey.db", CKVEFile::modeRead), "chart datum database open");
        CHdrList header;
        Require(header.ReadBlock(f, 0, 2), "chart datum header list");
        CChartDatum datum(header, nullptr, 0, 1, 0);
        std::uint8_t node[496] = {};
        const std::uint16_t flag = 1;
        const double lat = 50.5, lon = 2.5;
        std::memcpy(node + NodePositionField::Flag, &flag, sizeof flag);
        std::memcpy(node + NodePositionField::Latitude, &lat, sizeof lat);
        std::memcpy(node + NodePositionField::Longitude, &lon, sizeof lon);
        Require(std::fabs(datum.ReduceToChartDatum(node, 0) - 2 * height) < 1e-4, "chart datum reduction");
        seeds.push_back({"model-bin", Framed(0, database, model)});
        seeds.push_back({"model-pro", Framed(2, database, model)});
        seeds.push_back({"database-only", Framed(0, database, "")});
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
