// Meta data, its configuration and geodetic records, and node lists.

#include "pointdata/ywd2/MetaData.h"
#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "pointdata/tests/PyBytes.h"
#include "pointdata/tests/StoredForms.h"
#include "pointdata/ywd2/CYWDNode.h"

#include <gtest/gtest.h>

using namespace Kve::YWD2;
using namespace PointDataTest;

TEST(MetaDataRecords, DefaultSizesAndBytes)
{
    EXPECT_EQ(Store(CNodeDefinition{}).size(), 58u);
    EXPECT_EQ(Store(CYWDVehicle{}).size(), 14u);
    EXPECT_EQ(Store(CConfiguration{}).size(), 11u);
    // Sums to 107 bytes: 4 + 2 + 24 for the head, 7 for the length byte and "Meters", 4 + 2 for a
    // number and the count, and 8 parameters of 8 bytes.
    EXPECT_EQ(Hex(Store(CGeodetic{})),
              Hex(PyBytes("struct.pack('<iBBddd', 2, 0, 0, 0.0, 0.0, 1.0) + bytes([6]) + b'Meters'"
                          " + struct.pack('<iH8d', 0, 8, *[0.0]*8)")));
    EXPECT_EQ(Store(CGeodetic{}).size(), 107u);

    CConfiguration c;
    c.projectName = "Harbour";
    c.SetVehicleName("Boat");
    CNodeDefinition d;
    d.SetId(1);
    // The node id, not the id 1 set above it, is what FindVehicleOfNode searches for.
    d.SetNodeId(12);
    d.SetName("GPS");
    d.SetFirstTriple(1, 2, 3);
    // Index 0 is the vehicle named just above, so the lookup of node 12 has to return "Boat".
    c.vehicles[0].AddNodeDefinition(d);
    auto bytes = Store(c);
    CConfiguration back;
    Load(back, bytes);
    EXPECT_TRUE(back == c);
    EXPECT_EQ(back.FindVehicleOfNode(12).name, "Boat");
    EXPECT_EQ(back.GetAllNodeDefinitions().size(), 1u);
    // The flag follows the version byte, "Harbour" with its length byte, and one more byte, so it
    // is at index 10. Storing writes it back as 1, which means such a file does not come back byte
    // for byte.
    bytes[1 + 8 + 1] = 5; // flag 5 reads as true
    Load(back, bytes);
    EXPECT_TRUE(back.flag);
    EXPECT_EQ(Store(back)[1 + 8 + 1], 1);
    EXPECT_EQ(CConfiguration{}.GetVehicleName(), "Undefined");

    CGeodetic g;
    // Set beforehand because form 1 carries no unit name: loading it must leave this text as it
    // is, while the parameter list is replaced by the single 5.0.
    g.unitName = "US Feet";
    g.convToMeters = 0.3048;
    Load(g, PyBytes("struct.pack('<iBBddiH', 1, 0, 0, 0.0, 0.0, 0, 1) + struct.pack('<d', 5.0)"));
    EXPECT_EQ(g.version, 1);
    EXPECT_EQ(g.unitName, "US Feet");
    EXPECT_EQ(g.parameters, (std::vector<double>{5.0}));
    EXPECT_EQ(Refusal(g, PyBytes("struct.pack('<i', 3)")), 7);
    // The version is taken over before it is refused, so a failed load still changes the object.
    EXPECT_EQ(g.version, 3);
}

TEST(MetaData, RoundTripWithSystemsAndDummyGroup)
{
    MetaData m;
    m.fixNumberMin = 3;
    // Only the first and last of the 16 bytes are set, so the text form shows that they are
    // printed in stored order: "ab" leads and "01" ends.
    m.recordingId[0] = 0xAB;
    m.recordingId[15] = 0x01;
    m.configuration.AddVehicle("Boat");
    CSystem s;
    s.systemId = 4;
    s.systemType = 2;
    CTransducer t;
    t.systemId = 4;
    t.transducerId = 1;
    t.vehicleId = 1;
    s.AddTransducer(t);
    m.systems.push_back(s);
    const auto bytes = Store(m);
    // The head up to the configuration is 46 bytes.
    EXPECT_EQ(bytes[46], 1);
    MetaData back;
    Load(back, bytes);
    ASSERT_EQ(back.systems.size(), 1u);
    EXPECT_EQ(back.systems[0].transducers.size(), 1u);
    // The owner must be the system at its final place in the vector. A pointer to a temporary or
    // to an earlier place would dangle after loading.
    EXPECT_EQ(back.systems[0].transducers[0]->owner, &back.systems[0]);
    EXPECT_EQ(back.FindSystem(4)->FindTransducer(1)->vehicleId, 1);
    EXPECT_EQ(back.RecordingIdText(), "ab000000-0000-0000-0000-000000000001");
    EXPECT_EQ(Store(back), bytes);
    // The trailing group: 1 and a default system when no system has type 6.
    const auto tail = Store(CSystem{}).size() + 4 + Store(CTransducer{}).size();
    // Starts at a value other than the expected one, so the check passes only if the copy delivers
    // it.
    std::int32_t m1 = 0;
    // Copied bytewise because the number can start at any offset in the buffer, where reading it
    // through an int pointer might be misaligned.
    std::memcpy(&m1, bytes.data() + bytes.size() - tail - 4, 4);
    EXPECT_EQ(m1, 1);
    // With a system of type 6 present the trailing group shrinks to a single 0 in the last four
    // bytes.
    m.systems[0].systemType = 6;
    std::int32_t m0 = -1;
    const auto six = Store(m);
    std::memcpy(&m0, six.data() + six.size() - 4, 4);
    EXPECT_EQ(m0, 0);

    auto refused = bytes;
    refused[0] = 2;
    MetaData r;
    EXPECT_EQ(Refusal(r, refused), 0);
    MetaData cleared;
    cleared.Clear();
    // Unlike a default CGeodetic, which stores 8 zero parameters, a cleared one has none.
    EXPECT_TRUE(cleared.geodetic.parameters.empty());
}

TEST(NodeList, ExactTimesAndInterpolation)
{
    auto record = [](double t, std::int32_t x)
    {
        CYWDNodeData r;
        r.time.SetFromTotalSeconds(t);
        r.validatedPosition[0] = x;
        return r;
    };
    CYWDNode source;
    source.nodeId = 5;
    for (auto [t, x] : {std::pair{10.0, 100}, {20.0, 200}, {30.0, 300}})
        source.records.push_back(record(t, x));
    // Sits after the 20.0 record, so the stored times are 10, 20, 10, 30. Loading keeps the first
    // record of a time: x at 10.0 stays 100 and 30.0 ends up at index 2.
    source.records.insert(source.records.begin() + 2, record(10.0, 999)); // duplicate time
    const auto bytes = Store(source);
    CYWDNode n;
    Load(n, bytes);
    ASSERT_EQ(n.records.size(), 3u);
    EXPECT_EQ(n.IndexForTime(30.0), 2);
    // Only an exact time matches; a microsecond off gives -1.
    EXPECT_EQ(n.IndexForTime(20.000001), -1);
    EXPECT_FALSE(n.AddNodeData(record(20.0, 1)));
    // Times outside the records take the nearest end record instead of extending the line. Between
    // records the value is linear: at 25.0 it is 200 + 0.5 * 100 = 250.
    EXPECT_EQ(n.InterpolateAt(5.0).validatedPosition[0], 100);
    EXPECT_EQ(n.InterpolateAt(35.0).validatedPosition[0], 300);
    EXPECT_EQ(n.InterpolateAt(20.0).validatedPosition[0], 200);
    EXPECT_EQ(n.InterpolateAt(25.0).validatedPosition[0], 250);
    EXPECT_EQ(Store(n, 1)[0], 1);
    std::vector<char> none;
    Kve::ByteVectorArchive ar(none);
    EXPECT_THROW(n.serialize_to(ar, 5), Kve::IArchiveException);

    CYWDNodeList list;
    EXPECT_TRUE(list.AddNode(n));
    EXPECT_FALSE(list.AddNode(n));
    CYWDNode odd;
    // Has the same 32 bits as -1, yet FindNode(-1) must return null and not this node.
    odd.nodeId = 0xFFFFFFFF;
    list.AddNode(odd);
    EXPECT_EQ(list.FindNode(-1), nullptr);
    EXPECT_EQ(list.FindNode(5)->records.size(), 3u);
}
