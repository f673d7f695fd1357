#pragma once
// An NZGD49 survey whose shift to WGS 84 is the NTv2 model 4321 (NZGD49 to
// NZGD2000 by nzgd2kgrid0005.gsb, as PROJ's data installs it), kept in any
// survey unit: the records the survey set-up writes for a transverse
// Mercator on NZGD49 (central meridian 173, 500 km / 10,000 km false
// origin, scale 0.9996), the shift record replaced by one naming the model.
// For the export and live tests, which run the programs on it beside cct.
#include <cstdint>
#include <cstdio>
#include <string>

#include "geodesy/legacy_survey/SurveyGeodesyWkt.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "surveydb/CHdrList.h"

namespace legacy_survey_test
{

/// The model's description, as the "Shift" folder holds it.
inline const char* const kNzgd2000ModelWkt =
    R"x(TRANSFORM["NZGD49 to NZGD2000",GEOGCS["NZGD49",DATUM["New_Zealand_Geodetic_Datum_1949",SPHEROID["International 1924",6378388,297,AUTHORITY["EPSG","7022"]]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4272"]],PARAM_MT["grid_shift",PARAMETER["latitude_difference_file","nzgd2kgrid0005.gsb"],PARAMETER["transformation_accuracy",0.1],AUTHORITY["EPSG","9615"]],GEOGCS["NZGD2000",DATUM["New_Zealand_Geodetic_Datum_2000",SPHEROID["GRS 1980",6378137,298.257222101]],AUTHORITY["EPSG","4167"]],AUTHORITY["KVE","4321"]])x";

/// cct's projection of the survey (in metres).
inline const char* const kNzgd49TmProj = "+proj=tmerc +lon_0=173 +k=0.9996 +x_0=500000 +y_0=10000000 +ellps=intl";

/// The records in the unit of `unitName` (EPSG `unitCode`, `metres` each).
inline CHdrList Nzgd49NTv2Records(const char* unitName, int unitCode, double metres)
{
    char unit[160];
    std::snprintf(unit, sizeof unit, "UNIT[\"%s\",%.15g,AUTHORITY[\"EPSG\",\"%d\"]]", unitName, metres, unitCode);
    char offsets[120];
    std::snprintf(offsets, sizeof offsets, "PARAMETER[\"false_easting\",%.12g],PARAMETER[\"false_northing\",%.12g],",
                  500000.0 / metres, 10000000.0 / metres);
    const std::string wkt =
        std::string("PROJCS[\"NZGD49 / test TM\",GEOGCS[\"NZGD49\",DATUM[\"New_Zealand_Geodetic_Datum_1949\","
                    "SPHEROID[\"International 1924\",6378388,297,AUTHORITY[\"EPSG\",\"7022\"]],"
                    "TOWGS84[59.47,-5.04,187.44,0.47,-0.1,1.024,-4.5993],AUTHORITY[\"EPSG\",\"6272\"]],"
                    "PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],"
                    "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]]],"
                    "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],"
                    "PARAMETER[\"central_meridian\",173],PARAMETER[\"scale_factor\",0.9996],") +
        offsets + unit + ",AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH]]";
    CHdrList header;
    header.SetVersion(700, 18);
    EXPECT_TRUE(SetGeodesyFromWkt(header, false, wkt));
    for (const std::int32_t id : {206, 188, 246, 247})
        header.RemoveRecordsByKey(id, 0);
    Bytes shift(206);
    shift.Put<std::int32_t>(0, 1);
    shift.Put<std::int32_t>(4, 2);
    shift.Put<std::int32_t>(16, 4321);
    shift.Put<std::int32_t>(20, 12);
    shift.Put<std::int32_t>(24, 4321);
    header.AddRecord(206, static_cast<std::int32_t>(shift.data.size()), shift.data.data(), -1);
    return header;
}

} // namespace legacy_survey_test
