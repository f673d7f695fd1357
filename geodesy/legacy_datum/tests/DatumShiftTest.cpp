// The seven-parameter datum shift, its factory and the Molodensky shift.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/tests/ExternalTool.h"
#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_datum/CMolodensky.h"
#include "geodesy/legacy_datum/DatumShiftFactory.h"
#include "geodesy/legacy_datum/TransformationRecordReversal.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

namespace
{
// Radians in one arc-second, pi / (180 * 3600).
constexpr double Arcsec = 4.84813681109536e-6;

std::unique_ptr<sEllipsoid> Wgs84()
{
    return sEllipsoid::FromInverseFlattening("WGS84", 6378137.0, 0, 298.257223563, 1, 1);
}
std::unique_ptr<sEllipsoid> International()
{
    return sEllipsoid::FromInverseFlattening("International 1924", 6378388.0, 0, 297.0, 1, 1);
}

// Fills a zeroed record, so fields not named here stay 0. Rotations are in the record's own unit:
// arc-seconds for unit 0, micro-radians for unit 1. The model goes into setting1; convention 0 is
// position vector, 1 is coordinate frame.
sTransformationRecord Record(double dX, double dY, double dZ, double rX, double rY, double rZ,
                             double ppm, int convention = 0, int model = 0, int unit = 0)
{
    sTransformationRecord r{};
    r.rotationConvention = convention;
    r.rotationUnit = unit;
    r.setting1 = model;
    r.dX = dX, r.dY = dY, r.dZ = dZ, r.rX = rX, r.rY = rY, r.rZ = rZ, r.scalePpm = ppm;
    return r;
}

// Owns the two ellipsoids while points and shifts hold bare pointers to them, so a Pair has to
// outlive the shifts built on it. The pointer in a point also tells the shift which way to run.
struct Pair
{
    std::unique_ptr<sEllipsoid> source = Wgs84();
    std::unique_ptr<sEllipsoid> target = International();
    // With onSource true the point is shifted forwards by a shift set up from source to target;
    // with false it is shifted backwards.
    sXyzPoint At(double x, double y, double z, bool onSource = true) const
    {
        sXyzPoint p(onSource ? source.get() : target.get());
        p.x = x, p.y = y, p.z = z;
        return p;
    }
};
} // namespace

TEST(DatumShift, RotationAboutZMovesTheXAxisByConvention)
{
    Pair e;
    const double x = 6378137.0;
    for (int convention : {0, 1})
    {
        CDatumShift shift;
        shift.SetEllipsoids(e.source.get(), e.target.get());
        shift.SetParameters(Record(0, 0, 0, 0, 0, 1, 0, convention));
        sXyzPoint out;
        shift.ShiftGeocentric(e.At(x, 0, 0), out);
        // One arc-second at 6378137 m moves y by about 30.92 m, positive for the position vector
        // convention and negative for the coordinate frame. The cosine shortens x by about 0.075
        // mm, which the tolerance of 1e-6 can resolve, so model 0 has to use the full rotation
        // matrix and not the linearised one.
        const double sign = convention == 0 ? 1 : -1;
        EXPECT_NEAR(out.x, x * std::cos(Arcsec), 1e-6);
        EXPECT_NEAR(out.y, sign * x * std::sin(Arcsec), 1e-6) << convention;
        EXPECT_EQ(out.ellipsoid, e.target.get());
        std::ostringstream text;
        text << shift;
        EXPECT_NE(text.str().find(convention == 0 ? "Position Vector Rotation:  RX: 0\" RY: 0\" RZ: 1\""
                                                  : "Coordinate Frame Rotation:  RX: 0\" RY: 0\" RZ: 1\""),
                  std::string::npos)
            << text.str();
    }
}

TEST(DatumShift, ForwardThenBackwardByModel)
{
    Pair e;
    struct Case
    {
        int model;
        double tolerance;
    };
    // Models 1 and 2 turn back by the transposed matrix, as PROJ does (a
    // millimetre here); model 2 also with 2 - s and the negated translation.
    for (Case c : {Case{0, 1e-8}, Case{1, 2e-3}, Case{3, 1e-8}, Case{4, 1e-8}, Case{2, 1.0}})
    {
        CDatumShift shift;
        shift.SetEllipsoids(e.source.get(), e.target.get());
        shift.SetParameters(Record(-87, -98, -121, 1.5, -0.8, 2.2, 3.5));
        // Set after SetParameters because the record carries model 0, which would replace the
        // model under test. The angles are the record's, again in arc-seconds.
        shift.SetRotation(c.model, 0, 0, 1.5, -0.8, 2.2);
        shift.SetScalePpm(3.5);
        const sXyzPoint in = e.At(3900000, 300000, 5000000);
        sXyzPoint fwd, back;
        shift.ShiftGeocentric(in, fwd);
        // The same call goes back: fwd now carries the target ellipsoid, and that selects the
        // backward direction.
        shift.ShiftGeocentric(fwd, back);
        EXPECT_EQ(back.ellipsoid, e.source.get());
        EXPECT_NEAR(back.x, in.x, c.tolerance) << c.model;
        EXPECT_NEAR(back.y, in.y, c.tolerance) << c.model;
        EXPECT_NEAR(back.z, in.z, c.tolerance) << c.model;
        if (c.model == 2)
        {
            // 2 - s stands in for 1 / s to first order. For s = 1.0000035 it is 0.9999965, which
            // differs from the true reciprocal by about 1.2e-11, or less than 0.1 mm at the
            // Earth's radius.
            EXPECT_DOUBLE_EQ(shift.InverseScale(), 2 - shift.Scale());
        }
    }
}

// The linearised seven parameters (model 1, the records' variant), as
// stored and as reversed for the datum set-up, both ways against PROJ's
// Helmert: the reversed record runs PROJ's reverse forwards and PROJ's
// forward backwards.
TEST(DatumShift, LinearisedRecordAndItsReversalRunAsProjsHelmert)
{
    struct Case
    {
        const char* what;
        sTransformationRecord record;
        const char* proj;
    };
    // One micro-radian is about 0.206265 arc-seconds. PROJ's +rx, +ry and +rz take arc-seconds, so
    // -1.934 micro-radians is handed over as about -0.3989, while the record keeps the raw figure
    // with unit 1.
    const double microradian = 1e-6 / Arcsec;  // arc-seconds
    // The last case keeps a pointer into this buffer, so it has to be filled before the table is
    // built and stay in scope until the loop ends.
    char microradians[200];
    std::snprintf(microradians, sizeof microradians,
                  "+x=565.4171 +y=50.3319 +z=465.5524 +rx=%.15g +ry=%.15g +rz=%.15g +s=4.0725", -1.934 * microradian,
                  1.668 * microradian, -9.102 * microradian);
    const Case cases[] = {
        {"Amersfoort, position vector", Record(565.4171, 50.3319, 465.5524, -0.398957388, 0.343987817, -1.87740164,
                                               4.0725, 0, 1),
         "+x=565.4171 +y=50.3319 +z=465.5524 +rx=-0.398957388 +ry=0.343987817 +rz=-1.87740164 +s=4.0725"},
        {"NGO 1948, large rotations", Record(278.3, 93, 474.5, 7.889, 0.05, -6.61, 6.21, 0, 1),
         "+x=278.3 +y=93 +z=474.5 +rx=7.889 +ry=0.05 +rz=-6.61 +s=6.21"},
        {"coordinate frame", Record(-89.5, -93.8, -123.1, 0.7, -0.2, 0.156, -1.2, 1, 1),
         "+x=-89.5 +y=-93.8 +z=-123.1 +rx=0.7 +ry=-0.2 +rz=0.156 +s=-1.2 +convention=coordinate_frame"},
        {"micro-radians", Record(565.4171, 50.3319, 465.5524, -1.934, 1.668, -9.102, 4.0725, 0, 1, 1), microradians},
    };
    const std::vector<std::string> points = {"3924096.0 343315.0 5001908.0", "3171800.0 559300.0 5500400.0"};
    // Takes the first three numbers of a line and ignores what follows, so it reads both the input
    // points and cct's output, which adds a time column.
    const auto xyz = [](const std::string& line) {
        double x = 0, y = 0, z = 0;
        std::istringstream(line) >> x >> y >> z;
        return std::array<double, 3>{x, y, z};
    };
    for (const Case& c : cases)
    {
        // PROJ needs the convention spelled out once rotations are given. The coordinate frame
        // case already names it in its own text, so the default is added to the others alone.
        std::string convention = std::strstr(c.proj, "coordinate_frame") ? "" : " +convention=position_vector";
        const std::string helmert = std::string("+proj=helmert ") + c.proj + convention;
        // Six decimals print to a micrometre, ten times finer than the 1e-5 m tolerance below.
        // With -I the same Helmert step runs in reverse.
        const std::vector<std::string> forward = RunTool("cct -d 6 " + helmert, points);
        const std::vector<std::string> reverse = RunTool("cct -d 6 -I " + helmert, points);
        // Stops here when the tool gave no full output; the loop below indexes both result lists
        // by the input's size.
        ASSERT_EQ(forward.size(), points.size()) << "cct (proj-bin) must be installed";
        ASSERT_EQ(reverse.size(), points.size());

        Pair e;
        CDatumShift stored;
        stored.SetEllipsoids(e.source.get(), e.target.get());
        stored.SetParameters(c.record);
        // The reversal edits the record in place, so it works on a copy and leaves the case's
        // record as it was.
        sTransformationRecord reversedRecord = c.record;
        ReverseDatumShiftOf(reinterpret_cast<std::uint8_t*>(&reversedRecord), nullptr);
        CDatumShift reversed;
        // The ellipsoids are swapped along with the record: this shift's source is the Pair's
        // target.
        reversed.SetEllipsoids(e.target.get(), e.source.get());
        reversed.SetParameters(reversedRecord);
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const auto p = xyz(points[i]);
            const auto f = xyz(forward[i]);
            const auto r = xyz(reverse[i]);
            struct Run
            {
                const char* what;
                CDatumShift& shift;
                bool onSource;
                std::array<double, 3> expected;
            };
            // Direction follows from the ellipsoid the point lies on. A point on the Pair's source
            // runs the stored shift forwards but the reversed one backwards, and both must give
            // cct's forward result; a point on the target must give the reverse result in both.
            const Run runs[] = {{"stored forward", stored, true, f},
                                {"stored backward", stored, false, r},
                                {"reversed forward", reversed, false, r},
                                {"reversed backward", reversed, true, f}};
            for (const Run& run : runs)
            {
                sXyzPoint out;
                run.shift.ShiftGeocentric(e.At(p[0], p[1], p[2], run.onSource), out);
                EXPECT_NEAR(out.x, run.expected[0], 1e-5) << c.what << ", " << run.what << ", point " << i;
                EXPECT_NEAR(out.y, run.expected[1], 1e-5) << c.what << ", " << run.what << ", point " << i;
                EXPECT_NEAR(out.z, run.expected[2], 1e-5) << c.what << ", " << run.what << ", point " << i;
            }
        }
    }
}

TEST(DatumShift, IdentityPivotAndRecordSelectors)
{
    Pair e;
    CDatumShift identity;
    identity.SetEllipsoids(e.source.get(), e.target.get());
    identity.SetParameters(Record(0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(identity.IsIdentity(), 1);
    sXyzPoint out;
    // The point lies on the target, so this is the backward direction. An identity shift leaves
    // the numbers alone but still has to hand the point over to the other ellipsoid.
    identity.ShiftGeocentric(e.At(1, 2, 3, false), out);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(out.ellipsoid, e.source.get());

    // About a pivot the pivot itself only moves by the translation.
    CDatumShift pivoted;
    pivoted.SetEllipsoids(e.source.get(), e.target.get());
    pivoted.SetParameters(Record(10, 20, 30, 3, -4, 5, 12));
    // Rotation and scale act on the offset from the pivot, which is zero for this point, so the
    // translation of 10, 20 and 30 m is all that remains. About the geocentre the 12 ppm alone
    // would move it by some 76 m.
    pivoted.SetPivot(1, 3900000, 300000, 5000000);
    pivoted.ShiftGeocentric(e.At(3900000, 300000, 5000000), out);
    EXPECT_NEAR(out.x, 3900010, 1e-6);
    EXPECT_NEAR(out.y, 300020, 1e-6);
    EXPECT_NEAR(out.z, 5000030, 1e-6);
    sXyzPoint back;
    pivoted.ShiftGeocentric(out, back);
    EXPECT_NEAR(back.x, 3900000, 1e-6);

    // A unit of 7 keeps arc-seconds, a model of 3 keeps model 0.
    CDatumShift kept;
    kept.SetParameters(Record(0, 0, 0, 0, 0, 1, 0, 0, 3, 7));
    EXPECT_EQ(kept.RotationModel(), 0);
    // Rotations are held in radians whatever the record's unit, with the Z angle at index 2.
    EXPECT_NEAR(kept.Rotation()[2], Arcsec, 1e-18);

    // A point on neither ellipsoid leaves the output unwritten.
    auto stranger = International();
    // This ellipsoid has the same name and figures as the target but is another object. Membership
    // goes by address, so equal values do not make the point acceptable.
    sXyzPoint foreign(stranger.get());
    foreign.x = 5;
    sXyzPoint untouched(nullptr);
    untouched.x = 42;
    pivoted.ShiftGeocentric(foreign, untouched);
    EXPECT_EQ(untouched.x, 42);
}

TEST(DatumShift, FactoryKinds)
{
    Pair e;
    sRotationPointRecord pivot{};
    sDatumRecord plain{}, harn{};
    harn.optionKind = 3;
    const auto r = Record(1, 2, 3, 0, 0, 0, 0);
    // Kinds the factory can build. Of these, kind 11 alone gives domain 1; the others give domain
    // 0.
    for (int kind : {0, 20, 10, 30, 4, 5, 8, 8900, 11})
    {
        auto s = CreateDatumShift(0, kind, r, pivot, plain, plain, e.source.get(), e.target.get(),
                                  nullptr);
        ASSERT_TRUE(s) << kind;
        EXPECT_TRUE(s->IsUsable()) << kind;
        EXPECT_EQ(s->Domain(), kind == 11 ? 1 : 0) << kind;
    }
    // For these kinds the factory returns an empty pointer, so a caller has to test the result
    // before using it.
    for (int kind : {9, 13, 14, 15, 17, 18, 19, 21, 29, 31, -1})
        EXPECT_FALSE(CreateDatumShift(0, kind, r, pivot, plain, plain, e.source.get(),
                                      e.target.get(), nullptr))
            << kind;
    // Kind 0 gave domain 0 above; option kind 3 in the first datum record is enough to turn that
    // into domain 1.
    auto s = CreateDatumShift(0, 0, r, pivot, harn, plain, e.source.get(), e.target.get(), nullptr);
    EXPECT_EQ(s->Domain(), 1);
}

TEST(DatumShift, EpochRatesApplyOnlyForAValidEpoch)
{
    // Kind 1 takes the fixed epoch. Kind 2 prefers the dynamic epoch and falls back to the fixed
    // one when the dynamic epoch is 0. A result of 0 means that there is no epoch to apply.
    sEpochRecord epoch{};
    epoch.epochKind = 1;
    epoch.referenceEpoch = 2010;
    epoch.fixedEpoch = 2020;
    EXPECT_EQ(TransformationEpoch(epoch), 2020);
    epoch.epochKind = 2;
    epoch.dynamicEpoch = 2024.5;
    EXPECT_EQ(TransformationEpoch(epoch), 2024.5);
    epoch.dynamicEpoch = 0;
    EXPECT_EQ(TransformationEpoch(epoch), 2020);
    // With the fixed epoch equal to the reference epoch no time has elapsed, so the result is 0. A
    // reference year of 1800 is rejected as well, and so is kind 0 with otherwise good epochs.
    epoch.fixedEpoch = 2010;
    EXPECT_EQ(TransformationEpoch(epoch), 0);
    epoch.fixedEpoch = 2020;
    epoch.referenceEpoch = 1800;
    EXPECT_EQ(TransformationEpoch(epoch), 0);
    epoch.referenceEpoch = 2010;
    epoch.epochKind = 0;
    EXPECT_EQ(TransformationEpoch(epoch), 0);
}

TEST(Molodensky, ForwardBackwardAndIdentity)
{
    Pair e;
    CMolodensky shift;
    shift.SetEllipsoids(e.source.get(), e.target.get());
    shift.SetShiftId(5);
    shift.SetParameters(Record(-87, -98, -121, 0, 0, 0, 0));
    // Prepare comes after the ellipsoids and parameters are in place and before the first shift; 1
    // reports success.
    ASSERT_EQ(shift.Prepare(), 1);
    EXPECT_EQ(shift.Variant(), 3);
    // Forward as PROJ's abridged Molodensky (EPSG's method 9605); back by
    // the same formulas with the signs changed, which returns the input
    // within the method's own second-order error (up to 2 cm here).
    std::vector<std::string> input;
    // The longitude 17.188733853924695 degrees is 0.3 radians, the value given to the shift below.
    // Latitudes run from 10 to 80, so line i holds 10 * (i + 1) degrees.
    for (double latitude = 10; latitude <= 80; latitude += 10)
        input.push_back("17.188733853924695 " + std::to_string(latitude) + " 25");
    char df[40];
    // Differences are target minus source: 6378388 - 6378137 gives da = 251, and the flattenings
    // differ by about 1.42e-5. Seventeen digits carry the double to PROJ without loss.
    std::snprintf(df, sizeof df, "%.17g", 1 / 297.0 - 1 / 298.257223563);
    const std::vector<std::string> proj =
        RunTool(std::string("cct -d 12 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
                            "+step +proj=molodensky +ellps=WGS84 +da=251 +df=") +
                    df + " +dx=-87 +dy=-98 +dz=-121 +abridged +step +proj=unitconvert +xy_in=rad +xy_out=deg",
                input);
    ASSERT_EQ(proj.size(), input.size()) << "cct (proj-bin) must be installed";
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        const double latitude = 10.0 * static_cast<double>(i + 1);
        double lon = 0, lat = 0, h = 0;
        // The pipeline prints longitude before latitude, the reverse of the usual order in this
        // code.
        std::istringstream(proj[i]) >> lon >> lat >> h;
        sGeoPoint in(e.source.get());
        in.latitude = latitude * M_PI / 180, in.longitude = 0.3, in.height = 25;
        sGeoPoint fwd, back;
        shift.ShiftGeographic(in, fwd);
        EXPECT_EQ(fwd.ellipsoid, e.target.get());
        // 1e-10 degrees is about 0.01 mm on the ground, in line with the 1e-5 m allowed for
        // height.
        EXPECT_NEAR(fwd.latitude * 180 / M_PI, lat, 1e-10) << latitude;
        EXPECT_NEAR(fwd.longitude * 180 / M_PI, lon, 1e-10) << latitude;
        EXPECT_NEAR(fwd.height, h, 1e-5) << latitude;
        shift.ShiftGeographic(fwd, back);
        // Two centimetres as an angle at the equatorial radius, about 3.1e-9 radians. The
        // longitude error is multiplied by the cosine of the latitude because meridians converge:
        // at 80 degrees the same ground distance spans almost six times the angle.
        constexpr double kTwoCentimetres = 0.02 / 6378137.0;
        EXPECT_NEAR(back.latitude, in.latitude, kTwoCentimetres) << latitude;
        EXPECT_NEAR((back.longitude - in.longitude) * std::cos(in.latitude), 0.0, kTwoCentimetres) << latitude;
        EXPECT_NEAR(back.height, in.height, 2e-2) << latitude;
    }

    // GRS 1980 and WGS 84 share the axis and differ in flattening by about 1.6e-11, which is 0.1
    // mm at the Earth's radius. With zero parameters the point must therefore stay put within the
    // small limits below, though the ellipsoids are not identical.
    auto grs = sEllipsoid::FromInverseFlattening("GRS 1980", 6378137.0, 0, 298.257222101, 1, 1);
    CMolodensky nothing;
    nothing.SetEllipsoids(grs.get(), e.source.get());
    nothing.SetParameters(Record(0, 0, 0, 0, 0, 0, 0));
    nothing.Prepare();
    sGeoPoint in(grs.get()), out;
    in.latitude = 0.9, in.longitude = M_PI - 1e-9, in.height = 0;
    nothing.ShiftGeographic(in, out);
    EXPECT_LT(std::fabs(out.latitude - in.latitude), 1e-9);
    EXPECT_LT(std::fabs(out.height), 1e-3);

    // Shifted east across the antimeridian the longitude folds to near -pi.
    CMolodensky east;
    east.SetEllipsoids(grs.get(), e.source.get());
    // Near longitude pi the Y axis points west, so -100 m in Y is 100 m east. On the equator that
    // is about 1.57e-5 radians, far more than the 1e-9 left before pi, and the result lands near
    // -pi + 1.57e-5.
    east.SetParameters(Record(0, -100, 0, 0, 0, 0, 0));
    east.Prepare();
    in.latitude = 0;
    east.ShiftGeographic(in, out);
    EXPECT_LT(out.longitude, -M_PI + 1e-4);
}
