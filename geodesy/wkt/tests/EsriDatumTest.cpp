// ESRI texts name their datums in ESRI's words: those the alias table knows
// are identified and transformed as the dataset says; one nobody knows is
// not silently taken for WGS 84.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/crs_identification.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

epsg_dataset& dataset()
{
    static epsg_dataset instance(KVE_EPSG_DATASET);
    return instance;
}

const std::string gcs_tail = ",PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

std::string utm_40s(const std::string& datum, const std::string& spheroid)
{
    return "PROJCS[\"X_UTM_40S\",GEOGCS[\"GCS_X\",DATUM[\"" + datum + "\"," + spheroid + "]" + gcs_tail +
           ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
           "PARAMETER[\"False_Northing\",10000000.0],PARAMETER[\"Central_Meridian\",57.0],"
           "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
}

} // namespace

TEST(EsriDatum, AliasOfReunion1992IsIdentified)
{
    crs_description esri(dataset());
    ASSERT_TRUE(esri.set_wkt(utm_40s("D_RGR_1992", "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]")))
        << esri.error_text();
    ASSERT_NE(esri.identification(), nullptr);
    EXPECT_EQ(esri.identification()->geographic_crs, 4627);
}

// A datum nobody can identify has no way to WGS 84: the points are reported,
// not moved by the null shift (hundreds of metres on Clarke 1880).
TEST(EsriDatum, UnidentifiedDatumIsReportedNotShiftedSilently)
{
    crs_description unknown(dataset()), wgs84(dataset()), nad83(dataset());
    ASSERT_TRUE(unknown.set_wkt(utm_40s("D_Kve_Nowhere_1901", "SPHEROID[\"Clarke_1880_RGS\",6378249.145,293.465]")))
        << unknown.error_text();
    ASSERT_TRUE(wgs84.set_epsg_code(4326));
    crs_transformation t(dataset(), nullptr, &unknown, &wgs84, 0);
    double x = 340000.0, y = 7650000.0, z = 0.0;
    t.transform_arrays(1, &x, &y, &z);
    EXPECT_NE(t.status(), 0) << x << " " << y;

    // The NAD83(2011) family is identified and keeps working.
    ASSERT_TRUE(nad83.set_wkt(
        "PROJCS[\"NAD_1983_2011_Contiguous_USA_Albers\",GEOGCS[\"GCS_NAD_1983_2011\",DATUM[\"D_NAD_1983_2011\","
        "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]]" +
        gcs_tail +
        ",PROJECTION[\"Albers\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
        "PARAMETER[\"Central_Meridian\",-96.0],PARAMETER[\"Standard_Parallel_1\",29.5],"
        "PARAMETER[\"Standard_Parallel_2\",45.5],PARAMETER[\"Latitude_Of_Origin\",23.0],UNIT[\"Meter\",1.0]]"))
        << nad83.error_text();
    crs_transformation u(dataset(), nullptr, &nad83, &wgs84, 0);
    double e = 500000.0, n = 1500000.0, h = 0.0;
    u.transform_arrays(1, &e, &n, &h);
    EXPECT_EQ(u.status(), 0);
    EXPECT_NEAR(n, 36.4, 1.0);
}
