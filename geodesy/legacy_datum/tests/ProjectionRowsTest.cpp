// Projection rows of a datum transformation definition for a property list.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/DmsValue.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"

namespace
{
// Fills the parameters from the front; those beyond the list keep what the constructor left.
// Callers pass at most seven values, the number a definition is set up with.
std::unique_ptr<CDatumTrafo> Definition(int type, std::initializer_list<double> parameters)
{
    auto d = std::make_unique<CDatumTrafo>();
    d->Setup().projectionType = type;
    int i = 0;
    for (double p : parameters)
        d->Setup().projectionParameters[i++] = p;
    return d;
}

struct RowCase {
    int type;
    int row;
    const char* caption;
    const char* value;
};

// Row 0 is the heading and row 1 the name; from row 2 on, row n shows projectionParameters[n - 2],
// so row 4 shows the easting at index 2. A row outside 0 to 9 gives "Undefined" with an empty
// value.
TEST(ProjectionRows, CaptionsAndValuesByType)
{
    // P1..P7: latitude and longitude of origin (radians), easting, northing,
    // scale factor, first and second parameter.
    const RowCase table[] = {
        {1, 0, "Projection", ""},
        {1, 1, "Projection name", "Universal Transverse Mercator (North Hemisphere)"},
        {1, 4, "Grid Easting at grid origin", "500000.000"},
        {1, 5, "Grid Northing at grid origin", "-12.346"},
        {1, 6, "Scale factor at longitude of origin", "0.999600"},
        {1, 7, "Projection option", "Not Used"},
        {1, 8, "Projection option", "Not Used"},
        {1, 9, "Projection option", "Not Used"},
        {1, 10, "Undefined", ""},
        {1, -1, "Undefined", ""},
        {5, 6, "Scale factor at standard parallel", "0.999600"},
        {9, 6, "Scale factor at grid origin", "0.999600"},
        {9, 7, "Azimuth of central line", "30.000000000"},
        {9, 8, "Angle from rectified to skew grid", "45.000000000"},
        {11, 6, "Scale factor", "0.999600"},
        {12, 7, "Altitude of MSL", "0.524"},
        {12, 8, "Grid orientation", "45.000000000"},
        {15, 8, "Radius of earth sphere", "0.785"},
        {10, 8, "Projection option", "Not Used"},
        {18, 8, "Projection option", "Not Used"},
        {17, 7, "Projection option", "Not Used"},
        {16, 1, "Projection name", "Equirectangular (Spherical Earth)"},
    };
    for (const auto& c : table) {
        // One set of numbers serves all types, so differences in the text come from the type. The
        // sixth value, pi/6, reads as 30.000000000 degrees for type 9 but as a plain 0.524 for
        // type 12. The northing -12.3456 shows rounding to three decimals.
        auto d = Definition(c.type, {0.9, 0.1, 500000, -12.3456, 0.9996, M_PI / 6, M_PI / 4});
        // Non-empty start values prove that rows with an empty value really clear the string.
        std::string caption = "x", value = "y";
        int length = d->GetProjectionRowText(c.row, caption, value);
        EXPECT_EQ(caption, c.caption) << c.type << "/" << c.row;
        EXPECT_EQ(value, c.value) << c.type << "/" << c.row;
        EXPECT_EQ(length, static_cast<int>(value.size())) << c.type << "/" << c.row;
    }
}

TEST(ProjectionRows, LatitudesAndLongitudesAsDegreesMinutesSeconds)
{
    // The sign turns into a letter: 52.5 becomes 52;30 N and -3.25 becomes 3;15 W.
    const double lat = 52.5 / 57.29577951308232, lon = -3.25 / 57.29577951308232;
    auto d = Definition(6, {lat, lon, 0, 0, 1, 0.9, 0.95});
    std::string caption, value;
    d->GetProjectionRowText(2, caption, value);
    EXPECT_EQ(caption, "Latitude of grid origin");
    EXPECT_EQ(value, "52;30;00.000 N");
    d->GetProjectionRowText(3, caption, value);
    EXPECT_EQ(caption, "Longitude of grid origin");
    // The value is trimmed: the style pads the degrees of a longitude.
    EXPECT_EQ(value, "3;15;00.000 W");
    d->GetProjectionRowText(7, caption, value);
    EXPECT_EQ(caption, "Latitude of (first) standard parallel");
    // Compared with the formatter's own output, since 0.9 radians is no round number of degrees.
    EXPECT_EQ(value, FormatDegreesByStyle(0, 0.9 * 57.29577951308232, true, false));
    d->GetProjectionRowText(8, caption, value);
    EXPECT_EQ(caption, "Latitude of second standard parallel");
    EXPECT_EQ(value, FormatDegreesByStyle(0, 0.95 * 57.29577951308232, true, false));
    // With one standard parallel the caption drops "(first)", so it depends on the type and not
    // just on the row.
    Definition(10, {0, 0, 0, 0, 1, 0.9})->GetProjectionRowText(7, caption, value);
    EXPECT_EQ(caption, "Latitude of standard parallel");
}

// An unknown type returns 0 and leaves both strings alone, unlike an unknown row of a known type,
// which overwrites them with "Undefined" and an empty value.
TEST(ProjectionRows, TypesOutsideTheTableLeaveTheTexts)
{
    for (int type : {0, 23, 999, 1000, -1}) {
        std::string caption = "keep", value = "this";
        EXPECT_EQ(Definition(type, {})->GetProjectionRowText(1, caption, value), 0) << type;
        EXPECT_EQ(caption, "keep");
        EXPECT_EQ(value, "this");
        EXPECT_EQ(Definition(type, {})->GetProjectionRowCount(), 0) << type;
    }
}

// The count leaves out heading row 0: type 1 has rows 1 to 6, and its row 7 reads "Not Used".
TEST(ProjectionRows, RowCountsByType)
{
    const std::pair<int, int> table[] = {{1, 6}, {5, 7}, {6, 8}, {7, 6}, {9, 8}, {12, 8},
                                         {13, 8}, {15, 8}, {16, 8}, {19, 8}, {20, 7}, {21, 8},
                                         {22, 8}, {18, 6}, {22, 8}};
    for (auto [type, rows] : table)
        EXPECT_EQ(Definition(type, {0, 0, 0, 0, 1, 0, 0})->GetProjectionRowCount(), rows) << type;
    // For type 10 the count depends on the data too: a sixth parameter of zero drops the row of
    // the standard parallel, giving 6 instead of 7.
    EXPECT_EQ(Definition(10, {0, 0, 0, 0, 1, 0})->GetProjectionRowCount(), 6);
    EXPECT_EQ(Definition(10, {0, 0, 0, 0, 1, 0.5})->GetProjectionRowCount(), 7);
}

TEST(ProjectionRows, TypeNames)
{
    EXPECT_EQ(GetProjectionTypeName(0), "Not Applicable");
    // The literal is split because a hex escape takes in every hex digit that follows, and "e" is
    // one. The byte E9 is the accented letter in Latin-1.
    EXPECT_EQ(GetProjectionTypeName(15), "Plate Carr\xE9" "e (Spherical Earth)");
    EXPECT_EQ(GetProjectionTypeName(27), "Vertical Perspective");
    EXPECT_EQ(GetProjectionTypeName(1003), "Local Grid (P6 Seismic Bin Grid)");
    // Numbers in the gap between the two ranges of names give an empty string. A name does not
    // imply rows: type 0 has a name but a row count of 0.
    EXPECT_EQ(GetProjectionTypeName(28), "");
    EXPECT_EQ(GetProjectionTypeName(998), "");
}
} // namespace
