// A projected CRS in feet or chains with a seven-parameter datum shift,
// turned into geodetic records as the export does (SetGeodesyFromWkt): the
// records read by the geodesy library and by the older datum code give the
// grid coordinates and WGS 84 positions of the text itself.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_survey/GeodeticRecordCollector.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "geodesy/legacy_survey/SurveyGeodesyWkt.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/coordinate_transform.h"
#include "geodesy/setup/db_init.h"
#include "geodesy/wkt/wkt_builder.h"
#include "platform/UnitLibrary.h"
#include "surveydb/CHdrList.h"

using namespace Kve::geo2;

namespace
{
struct UnitCase
{
    const char* name;
    const char* unit; // the UNIT clause of the projected CRS
    double factor;    // metres per unit
};

const UnitCase UnitCases[] = {
    {"metre", R"w(UNIT["metre",1,AUTHORITY["EPSG","9001"]])w", 1.0},
    {"US survey foot", R"w(UNIT["US survey foot",0.304800609601219,AUTHORITY["EPSG","9003"]])w",
     0.304800609601219},
    {"foot", R"w(UNIT["foot",0.3048,AUTHORITY["EPSG","9002"]])w", 0.3048},
    {"chain", R"w(UNIT["British chain (Sears 1922)",20.1167651215526,AUTHORITY["EPSG","9042"]])w",
     20.1167651215526},
};

/// ED50 / UTM zone 31N with a position-vector shift whose rotations and
/// scale matter, in the unit of the case (false easting in that unit).
std::string Ed50Utm31In(const UnitCase& c)
{
    return std::string(R"w(PROJCS["ED50 / UTM 31N",GEOGCS["ED50",DATUM["European_Datum_1950",)w"
                       R"w(SPHEROID["International 1924",6378388,297,AUTHORITY["EPSG","7022"]],)w"
                       R"w(TOWGS84[-89.5,-93.8,-123.1,0.5,-0.25,-1.2,1.2],AUTHORITY["EPSG","6230"]],)w"
                       R"w(PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],)w"
                       R"w(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]]],)w"
                       R"w(PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],)w"
                       R"w(PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],)w"
                       R"w(PARAMETER["false_easting",)w") +
           std::to_string(500000.0 / c.factor) + R"w(],PARAMETER["false_northing",0],)w" + c.unit +
           R"w(,AXIS["Easting",EAST],AXIS["Northing",NORTH]])w";
}

coordinate_manager ReadRecords(CHdrList& list)
{
    coordinate_manager m;
    Kve::geo2::db::init(IndexGeodeticRecords(CollectGeodeticRecords(list)), &m, false);
    return m;
}

/// The point from one system of the manager to another (datum by name).
xyz Convert(const coordinate_manager& m, const xyz& p, const std::string& source,
            coordinate_kind source_kind, const std::string& target, coordinate_kind target_kind)
{
    coordinate_transform t;
    t.add_manager(m);
    const vertex3d r = t.transform_point({p.x, p.y, p.z}, source, source_kind, target, target_kind);
    return {r.x, r.y, r.z};
}

std::string SurveyDatum(coordinate_manager& m)
{
    const geodetic_datum* d = m.get_survey_datum();
    return d ? d->name() : std::string();
}

TEST(SurveyUnitDatumShift, RecordsKeepGridAndWgs84Positions)
{
    constexpr double deg = 0.017453292519943295;
    for (const UnitCase& c : UnitCases)
    {
        SCOPED_TRACE(c.name);
        const std::string text = Ed50Utm31In(c);
        coordinate_manager original;
        wkt::wkt_builder builder;
        ASSERT_TRUE(builder.read_string(text, original, false)) << builder.message;
        CHdrList list;
        ASSERT_TRUE(SetGeodesyFromWkt(list, false, text));
        coordinate_manager read = ReadRecords(list);
        // The database reader makes the survey unit current for the older code.
        UnitLib::SetUnit(c.name, c.factor, 0);
        CDatumTrafo legacy;
        LoadFromHeaderList(legacy, list, nullptr, 0, kWgs84Side, 0);
        ASSERT_EQ(legacy.GetState(), 2);
        const std::string from = SurveyDatum(original), to = SurveyDatum(read);
        ASSERT_FALSE(from.empty());
        ASSERT_FALSE(to.empty());

        std::mt19937 random(60);
        std::uniform_real_distribution<double> lon(0.0, 6.0), lat(38.0, 60.0);
        for (int i = 0; i < 50; ++i)
        {
            const xyz wgs84{lon(random), lat(random), 0.0};
            const xyz grid = Convert(original, wgs84, "WGS 84", kinds::geographic_degree, from,
                                     kinds::projected_metre);
            const xyz again =
                Convert(read, wgs84, "WGS 84", kinds::geographic_degree, to, kinds::projected_metre);
            ASSERT_GT(grid.y, 4000000.0) << i;
            EXPECT_NEAR(again.x, grid.x, 1e-3) << i;
            EXPECT_NEAR(again.y, grid.y, 1e-3) << i;

            const xyz back =
                Convert(read, grid, to, kinds::projected_metre, "WGS 84", kinds::geographic_degree);
            EXPECT_NEAR(back.x, wgs84.x, 1e-3 / 111320.0 / std::cos(wgs84.y * deg)) << i;
            EXPECT_NEAR(back.y, wgs84.y, 1e-3 / 111320.0) << i;

            // The older code: grid in the survey unit, geographic as latitude, longitude.
            double p[3] = {grid.x / c.factor, grid.y / c.factor, grid.z / c.factor};
            legacy.TransformPoint(p, kGridKind, kGeographicKind, 0, kWgs84Side, false);
            EXPECT_NEAR(p[1], wgs84.x, 1e-3 / 111320.0 / std::cos(wgs84.y * deg)) << i;
            EXPECT_NEAR(p[0], wgs84.y, 1e-3 / 111320.0) << i;
        }
        UnitLib::SetUnit(UnitLib::kMeters);
    }
}
} // namespace
