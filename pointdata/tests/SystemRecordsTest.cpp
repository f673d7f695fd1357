// Error model, systems, transducers and the legacy flat records.

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "core/SerializeBytes.h"
#include "pointdata/tests/PyBytes.h"
#include "pointdata/tests/StoredForms.h"
#include "pointdata/ywd2/CSystem.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

using namespace Kve::YWD2;
using namespace PointDataTest;

namespace
{

// Each call returns a fresh object, so a value cached by a computation on one object in a test
// cannot leak into the next one.
CTotalPropagatedError Model()
{
    CTotalPropagatedError e;
    e.SetGeometryValue(1, 15);
    e.SetGeometryValue(2, 0.5);
    e.SetGeometryValue(3, 0.3);
    e.SetErrorParameter(1, 1.0);
    e.SetErrorParameter(3, 2.0);
    e.SetErrorParameter(4, 0.05);
    e.SetErrorParameter(5, 0.1);
    e.SetErrorParameter(6, 0.2);
    e.SetErrorParameter(9, 0.05);
    e.SetErrorParameter(12, 0.02);
    e.SetErrorParameter(17, 0.1);
    return e;
}

} // namespace

TEST(ErrorModel, ComputesWithoutRescalingOrNaN)
{
    CTotalPropagatedError e = Model();
    // Below 100 the scale counts in hundredths, every time, without the
    // stored value growing.
    const double first = e.ComputeFromRangeAndAngle(50, 30, true);
    // The computation has to scale a working value and leave the stored 15 alone. If it wrote back
    // 1500, or scaled again on a second call, the exact comparisons below would fail.
    EXPECT_EQ(e.GetGeometryValue(1), 15.0);
    e.SetErrorParameter(7, 0); // forget the cached range variance
    e.ClearValidity();
    // Validity is expected to hold straight after ClearValidity, with no computation in between.
    EXPECT_TRUE(e.IsValid());
    EXPECT_EQ(e.ComputeFromRangeAndAngle(50, 30, true), first);
    CTotalPropagatedError scaled = Model();
    // 15 in hundredths is 15 x 100 = 1500, which is not below 100 and so is taken as it stands.
    // Both models must therefore give the same variance.
    scaled.SetGeometryValue(1, 1500);
    EXPECT_DOUBLE_EQ(scaled.ComputeFromRangeAndAngle(50, 30, true), first);

    // A tilted head with a near-vertical vector: the cosine ratio exceeds 1.
    CTotalPropagatedError tilted = Model();
    tilted.SetAngles(0, 30, 0);
    const double v = tilted.ComputeFromVector(0.1, 0.1, -20);
    // acos of an argument above 1 gives NaN, which would spread into both variances. A finite
    // result and a beam angle of exactly 0, which is acos(1), show that the excess does not get
    // through.
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(tilted.HorizontalVariance()));
    EXPECT_EQ(tilted.BeamAngle(), 0.0);

    // Negative z points down: straight down is angle 0 and straight up is pi. The sign of the
    // upward angle is left open by fabs.
    CTotalPropagatedError down = Model();
    down.ComputeFromVector(0, 0, -10);
    EXPECT_EQ(down.BeamAngle(), 0.0);
    down.ComputeFromVector(0, 0, 10);
    EXPECT_NEAR(std::fabs(down.BeamAngle()), M_PI, 1e-12);

    // Short range: the starting variances only.
    CTotalPropagatedError shortRange = Model();
    // 0.09 is 0.3 squared, from geometry value 3, and the horizontal 0.25 below is 0.5 squared,
    // from geometry value 2. None of the error parameters contributes at range 0.05.
    EXPECT_DOUBLE_EQ(shortRange.ComputeFromRangeAndAngle(0.05, 10, true), 0.09);
    EXPECT_DOUBLE_EQ(shortRange.HorizontalVariance(), 0.25);

    // The range variance is cached into P7 on the first computation.
    CTotalPropagatedError cached = Model();
    cached.ComputeFromRangeAndAngle(50, 0, true);
    EXPECT_DOUBLE_EQ(cached.VerticalFraction(), 1.0);
    const double p7 = cached.GetErrorParameter(7);
    EXPECT_GT(p7, 0.0);
    // Parameter 3 is changed only after P7 has been filled. An unchanged P7 after the second
    // computation shows that the cached value is used and not derived again, so a caller who
    // changes inputs must set P7 back to 0, as the first test does.
    cached.SetErrorParameter(3, 9.0);
    cached.ComputeFromRangeAndAngle(50, 0, true);
    EXPECT_DOUBLE_EQ(cached.GetErrorParameter(7), p7);
}

TEST(ErrorModel, NamesAndStoredForm)
{
    CTotalPropagatedError e = Model();
    // A refused model number leaves the object usable; the accepted 2 is the one stored and read
    // back below.
    EXPECT_FALSE(e.SetModel(4));
    EXPECT_TRUE(e.SetModel(2));
    // With an argument the name is looked up for that number, without one for the model currently
    // set, here 2.
    EXPECT_EQ(e.GetModelName(3), "CHS Error Budget Analysis");
    EXPECT_EQ(e.GetModelName(), "KVE YWD Error Analysis");
    EXPECT_EQ(GetLimitTypeName(0), "Undefined");
    EXPECT_EQ(e.GetModelReference(0), "Undefined");
    const auto bytes = Store(e);
    ASSERT_EQ(bytes.size(), 157u);
    EXPECT_EQ(bytes[0], 1);
    CTotalPropagatedError back;
    Load(back, bytes);
    EXPECT_EQ(back.Model(), 2);
    EXPECT_DOUBLE_EQ(back.GetErrorParameter(3), 2.0);
    auto wrong = bytes;
    // The leading byte is the record version. The change is made on a copy, and only that byte
    // differs, so the exception can come from nothing else.
    wrong[0] = 2;
    EXPECT_THROW(Load(back, wrong), Kve::IArchiveException);
}

TEST(Transducer, StoredFormsAndIndexes)
{
    CTransducer t;
    t.systemId = 3;
    t.transducerId = 4;
    t.nodeId = 5;
    t.vehicleId = 6;
    t.vehicleNodeId = 7;
    t.SetTriple(1, 2, 3);
    t.SetMountAngles(1, 2, 3);
    t.auxValue = 0.5f;
    // The two pings are there to show that version 6 leaves them out: the expected bytes end in 0
    // and loading them gives an empty list.
    t.pings.resize(2);
    const auto v6 = Store(t);
    // The first two numbers of each triple change places in the stored form: (1, 2, 3) is written
    // as 2, 1, 3. Reading swaps them back, so GetTriple gives 1 and 2 again.
    EXPECT_EQ(v6,
              PyBytes("struct.pack('<BiiIiI3d3dfi', 6, 3, 4, 5, 6, 7, 2, 1, 3, 2, 1, 3, 0.5, 0)"));
    CTransducer back;
    Load(back, v6);
    EXPECT_TRUE(back.pings.empty());
    double a, b, c;
    EXPECT_TRUE(back.GetTriple(a, b, c));
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(b, 2.0);

    // Version 1 with three embedded version-1 pings: numbered 0, 1, 2.
    const std::string ping = "struct.pack('<Bd3i3ihIi', 1, 5.0, 0, 0, 0, 0, 0, 0, 0, 0, 1)"
                             " + struct.pack('<BH3h3hI', 1, 65531, 0, 0, 0, 0, 0, 0, 0x40000)";
    // Version 1 keeps the system and transducer numbers in one byte each, here 3 and 4, followed
    // by the ping count as int32.
    const auto v1 =
        PyBytes("struct.pack('<BBBi', 1, 3, 4, 3) + " + ping + " + " + ping + " + " + ping);
    Load(back, v1);
    ASSERT_EQ(back.pings.size(), 3u);
    EXPECT_EQ(back.pings[2].pingId, 2u);
    // The stored 65531 is read as a signed 16-bit number: 65531 - 65536 = -5. All three pings
    // carry the same beam, so the set and the list hold it once.
    EXPECT_EQ(back.beamIds, (std::set<std::int32_t>{-5}));
    EXPECT_EQ(back.beamList, (std::vector<BeamListEntry>{{-5, 0}}));
    // Version 5 still carries the pings, unlike version 6, so the round trip must keep all three
    // and give identical bytes.
    const auto v5 = Store(back, 5);
    CTransducer again;
    Load(again, v5);
    EXPECT_EQ(again.pings.size(), 3u);
    EXPECT_EQ(Store(again, 5), v5);

    std::vector<char> out;
    Kve::ByteVectorArchive ar(out);
    EXPECT_THROW(t.serialize_to(ar, 4), Kve::IArchiveException);
    EXPECT_EQ(t.CountValidPings(5, 2), 0);
}

TEST(System, StoredFormsOldVersionsAndTransducerMerging)
{
    CSystem s;
    s.name = "MBES";
    s.systemId = 9;
    s.systemType = 2;
    s.settingsBlock[0] = 0xAB;
    s.systemValues = {1.5, -2.0};
    const auto v6 = Store(s);
    // The name follows its length byte, the settings block takes 136 bytes (0xAB and 135 zeros),
    // and the doubles follow a uint16 count.
    EXPECT_EQ(v6, PyBytes("struct.pack('<iB4sii', 6, 4, b'MBES', 9, 2) + bytes([0xAB]) + bytes(135)"
                          " + struct.pack('<H2d', 2, 1.5, -2.0)"));
    CSystem back;
    Load(back, v6);
    EXPECT_EQ(back.name, "MBES");
    EXPECT_EQ(back.settingsBlock[0], 0xAB);
    EXPECT_EQ(back.systemValues, s.systemValues);

    CSystem old;
    // Version 3 stores a single int32 value. It replaces element 0 only, so the 7.0 set beforehand
    // must survive the load.
    old.systemValues[1] = 7.0;
    Load(old, PyBytes("struct.pack('<iB1siii', 3, 1, b'A', 1, 2, 42)"));
    EXPECT_EQ(old.systemValues, (std::vector<double>{42.0, 7.0}));
    // Three stored values: the third is read past, not left for the next record.
    CSystem three;
    std::vector<char> bytes =
        PyBytes("struct.pack('<iB1sii', 4, 1, b'A', 1, 2) + struct.pack('<H3d', 3, 1, 2, 3)"
                " + struct.pack('<i', 77)");
    Kve::ByteVectorArchive ar(bytes);
    // Read through the archive itself, because the next read has to go on from where the record
    // ended. With the third double left unread, next would get the low four bytes of 3.0, which
    // are 0, and not 77.
    three.serialize_from(ar);
    std::int32_t next = 0;
    ar.ReadInt32(next);
    EXPECT_EQ(next, 77);

    CTransducer t;
    t.transducerId = 1;
    t.pings.resize(2);
    t.pings[0].beams.resize(10);
    for (int i = 0; i < 7; ++i)
        t.pings[0].beams[static_cast<std::size_t>(i)].status.status = 0x40000;
    s.AddTransducer(t);
    // The same transducer number again adds no second entry; its pings are appended, 2 + 2 = 4.
    s.AddTransducer(t);
    EXPECT_EQ(s.transducers.size(), 1u);
    EXPECT_EQ(s.transducers[0]->pings.size(), 4u);
    EXPECT_EQ(s.transducers[0]->owner, &s);
    // Seven of the ten beams are marked 0x40000, which leaves three. The ping is present twice
    // after merging, so the count is 6.
    EXPECT_EQ(s.CountInvalidFootprints(), 6);
    const CSystem copy(s);
    EXPECT_EQ(copy.transducers[0]->pings.size(), 4u);
    // Copying a system clones its transducers, so the copy and the source share no transducer
    // object.
    EXPECT_NE(copy.transducers[0].get(), s.transducers[0].get());
}

TEST(LegacyRecords, BothVersionsRead)
{
    CPointData p;
    p.time = 1e9;
    p.systemId = 1;
    p.transducerId = 2;
    p.auxWord = -3;
    p.SetPosition(3, 1.239, -2.5, 3.0);
    p.tideCm = 12;
    p.status = 0x40000;
    const auto v2 = Store(p);
    EXPECT_EQ(v2.size(), 43u);
    CPointData back;
    Load(back, v2);
    EXPECT_TRUE(back == p);
    // 1.239 m is 123.9 cm and is cut to 123, not rounded to 124.
    EXPECT_EQ(back.rawX, 123);
    Load(back,
         PyBytes("struct.pack('<B3xiid', 1, 1, 2, 3600.0) + struct.pack('<iIi', 257, 10003, 70000)"
                 " + struct.pack('<9dI', 1, 2, 3, 4, 5, 6, 0, 0, 0.259, 0x30000)"));
    EXPECT_EQ(back.systemId, 1);
    EXPECT_EQ(back.transducerId, 3);
    // Only the low 16 bits are kept: 70000 - 65536 = 4464.
    EXPECT_EQ(back.auxWord, static_cast<std::int16_t>(70000));
    // Version 1 splits the time into whole days and seconds of the day: 2 x 86400 + 3600 = 176400.
    EXPECT_EQ(back.time, 2 * 86400.0 + 3600.0);
    EXPECT_EQ(back.validatedZ, 600);
    // The ninth double is the tide in metres; 0.259 becomes 25 cm by truncation.
    EXPECT_EQ(back.tideCm, 25);

    CTransducerData d;
    d.SetPosition(1.0, 2.0, -0.015);
    EXPECT_EQ(Store(d).size(), 23u);
    CTransducerData dback;
    Load(dback, Store(d));
    EXPECT_TRUE(dback == d);
    // Truncation goes towards zero: -0.015 m is -1.5 cm and gives -1, where rounding down would
    // give -2.
    EXPECT_EQ(dback.z, -1);
}

TEST(LegacyRecords, PositionsBeyondTheCentimetreRangeGiveNoValue)
{
    // Version-1 records hold metres as doubles; a damaged one can hold any
    // double, which once went through an out-of-range conversion to int.
    struct
    {
        // A Python expression pasted into the struct.pack text, which is why NaN and infinity are
        // written as float calls.
        const char* value;
        // The smallest int32 stands for "no value". The last case, -2000000000 cm, still fits and
        // must come through unchanged.
        std::int32_t expected;
    } cases[] = {
        {"1.6e267", std::numeric_limits<std::int32_t>::min()},
        {"-1e10", std::numeric_limits<std::int32_t>::min()},
        {"float('nan')", std::numeric_limits<std::int32_t>::min()},
        {"float('inf')", std::numeric_limits<std::int32_t>::min()},
        {"21474837.0", std::numeric_limits<std::int32_t>::min()}, // 2147483700 cm
        {"-20000000.0", -2000000000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        const std::string v = c.value;
        CTransducerData d;
        Load(d, PyBytes("struct.pack('<B3xiid', 1, 1, 2, 0.0) + struct.pack('<iI', 1, 1)"
                        " + struct.pack('<3d', " + v + ", 1.0, " + v + ")"));
        EXPECT_EQ(d.x, c.expected);
        // A bad coordinate must not disturb its neighbour: y is 1.0 m and still gives 100.
        EXPECT_EQ(d.y, 100);
        EXPECT_EQ(d.z, c.expected);
        CPointData p;
        Load(p, PyBytes("struct.pack('<B3xiid', 1, 1, 2, 0.0) + struct.pack('<iIi', 1, 1, 0)"
                        " + struct.pack('<9dI', " + v + ", 0, 0, 0, " + v + ", 0, 0, 0, " + v + ", 0)"));
        // The value under test sits in the first, fifth and ninth doubles; the first is the raw x
        // and the fifth the validated y.
        EXPECT_EQ(p.rawX, c.expected);
        EXPECT_EQ(p.validatedY, c.expected);
    }
}
