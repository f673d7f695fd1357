#pragma once
// A GNSS receiver in an ED50 / UTM 31N survey of any length unit, for the
// live programs under the test controller: the survey's WKT, the
// controller's records of the survey, the receiver and its position, and
// PROJ's values of the same positions.
#include "geodesy/legacy_survey/SurveyGeodesyWkt.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "geodesy/legacy_survey/tests/TransformTestSupport.h"
#include "layout/CRynex.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "surveydb/CHdrList.h"
#include "surveydb/DefinitionRecords.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace DriverTest
{

/// ED50 / UTM zone 31N in a unit of `metres` metres (its false easting in
/// that unit) with the shift `toWgs84` (position vector, as PROJ reads it).
inline std::string Ed50Utm31In(const char* unit, double metres, const char* code, const char* toWgs84)
{
    char falseEasting[32];
    std::snprintf(falseEasting, sizeof falseEasting, "%.12g", 500000.0 / metres);
    char unitText[120];
    std::snprintf(unitText, sizeof unitText, "UNIT[\"%s\",%.12g,AUTHORITY[\"EPSG\",\"%s\"]]", unit, metres, code);
    return std::string("PROJCS[\"ED50 / UTM 31N\",GEOGCS[\"ED50\",DATUM[\"European_Datum_1950\","
                       "SPHEROID[\"International 1924\",6378388,297,AUTHORITY[\"EPSG\",\"7022\"]],"
                       "TOWGS84[") +
           toWgs84 +
           "],AUTHORITY[\"EPSG\",\"6230\"]],"
           "PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],"
           "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]]],"
           "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],"
           "PARAMETER[\"central_meridian\",3],PARAMETER[\"scale_factor\",0.9996],"
           "PARAMETER[\"false_easting\"," +
           falseEasting + "],PARAMETER[\"false_northing\",0]," + unitText +
           ",AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH]]";
}

/// A survey unit of the GNSS tests.
struct SurveyUnit
{
    const char* name;
    double metres;
    const char* code;
};

/// PROJ's values of a GNSS position (longitude, latitude, height in
/// metres) in ED50 / UTM 31N with the shift `toWgs84`: recorded on ED50,
/// its WGS 84 latitude, longitude and height, then its grid in metres;
/// recorded on WGS 84, its ED50 latitude, longitude and height, then its
/// grid. One row of ten a position.
inline std::vector<std::array<double, 10>> ProjGnss(const std::vector<std::array<double, 3>>& points, const char* toWgs84)
{
    std::string list;
    for (const auto& p : points)
    {
        char row[100];
        std::snprintf(row, sizeof row, "(%.12g,%.12g,%.12g),", p[0], p[1], p[2]);
        list += row;
    }
    const std::string script = std::string("from pyproj import CRS, Transformer\n"
                                           "ed50 = CRS('+proj=longlat +ellps=intl +towgs84=") +
                               toWgs84 +
                               " +type=crs').to_3d()\n"
                               "utm = CRS('+proj=utm +zone=31 +ellps=intl +towgs84=" +
                               toWgs84 +
                               " +units=m +type=crs')\n"
                               "w = Transformer.from_crs(ed50, 'EPSG:4979', always_xy=True)\n"
                               "b = Transformer.from_crs('EPSG:4979', ed50, always_xy=True)\n"
                               "p = Transformer.from_crs(ed50, utm, always_xy=True)\n"
                               "for lon, lat, h in [" +
                               list +
                               "]:\n"
                               "  wlon, wlat, wh = w.transform(lon, lat, h)\n"
                               "  e, n = p.transform(lon, lat)[:2]\n"
                               "  elon, elat, eh = b.transform(lon, lat, h)\n"
                               "  f, m = p.transform(elon, elat)[:2]\n"
                               "  print(*map(repr, (wlat, wlon, wh, e, n, elat, elon, eh, f, m)))\n";
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / ("kve_gnss_oracle_" + std::to_string(::getpid()) + ".py");
    std::ofstream(path) << script;
    std::vector<std::array<double, 10>> out;
    std::istringstream in(transform_test::RunCommand("/usr/bin/python3 '" + path.string() + "'"));
    for (std::array<double, 10> v{}; in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7] >> v[8] >> v[9];)
        out.push_back(v);
    std::filesystem::remove(path);
    return out;
}

/// A sub-item of the receiver's group: its id, its unit ("": the survey's),
/// whether it is asked for on WGS 84, and else the height reference it is
/// asked in (null: none named).
struct GnssField
{
    int id;
    const char* unit;
    bool wgs84;
    const char* reference = nullptr;
};

/// The receiver's group of `fields` (3 decimals, angles in degrees, "ND"
/// without data) added to `layout`.
inline void AddGnssGroup(CRynex& layout, std::int32_t systemId, const std::vector<GnssField>& fields)
{
    auto made = std::make_unique<CRynexItem>(241);
    made->sourceIds[CRynexItem::SlotSystem1] = systemId;
    CRynexItem& group = *made;
    layout.AddItem(std::move(made));
    for (const GnssField& field : fields)
    {
        auto sub = std::make_unique<CRynexItem>(field.id);
        sub->property.SetFormatTypeByShortName(field.id == 248 || field.id == 249 ? "DDD" : "3");
        if (*field.unit)
            sub->property.SetUnitByName(field.unit);
        if (field.wgs84)
            sub->property.SetHeightReferenceText("WGS84");
        else if (field.reference)
            sub->property.SetHeightReferenceText(field.reference);
        sub->noDataText = "ND";
        layout.AddSubItem(group, std::move(sub));
    }
}

/// The controller's records of a survey of `wkt` whose receiver (system
/// `systemId`, its observation `observationId` on buffer GNSSRAW) records
/// on datum `receiverDatum` and holds the position `record`; `names` is
/// the run's buffer name prefix.
inline ScenarioExtras GnssSurveyFeeds(const std::string& names, CHdrList header, std::int32_t receiverDatum,
                                      const std::vector<std::uint8_t>& record, std::int32_t systemId,
                                      std::int32_t observationId);

inline ScenarioExtras GnssSurveyFeeds(const std::string& names, const std::string& wkt, std::int32_t receiverDatum,
                                      const std::vector<std::uint8_t>& record, std::int32_t systemId,
                                      std::int32_t observationId)
{
    CHdrList header;
    header.SetVersion(700, 18);
    EXPECT_TRUE(SetGeodesyFromWkt(header, false, wkt)) << wkt;
    return GnssSurveyFeeds(names, header, receiverDatum, record, systemId, observationId);
}

/// The same for the survey's header list (a database's, say).
inline ScenarioExtras GnssSurveyFeeds(const std::string& names, CHdrList header, std::int32_t receiverDatum,
                                      const std::vector<std::uint8_t>& record, std::int32_t systemId,
                                      std::int32_t observationId)
{
    legacy_survey_test::Bytes position(258);
    position.Put<std::int32_t>(32, receiverDatum);
    header.AddRecord(258, static_cast<std::int32_t>(position.data.size()), position.data.data(), -1);
    ScenarioExtras extras;
    const std::vector<std::uint8_t> images = header.IpcImage();
    extras.blocks = {{23, static_cast<std::uint32_t>(images.size()), static_cast<std::uint32_t>(images.size())},
                     {13, sizeof(sObsDef), sizeof(sObsDef)},
                     {19, sizeof(sSysDef), sizeof(sSysDef)}};
    extras.items = {{23, 1, images, static_cast<int>(header.GetCount())},
                    {13, 1, BytesOf(ObservationRecord(observationId, systemId, 20, "GNSSRAW"))},
                    {19, 1, SystemRecord(systemId, 12, "GNSS")}};
    extras.buffers = BufferJson(names + "GNSSRAW", 35, 256, {record});
    return extras;
}

} // namespace DriverTest
