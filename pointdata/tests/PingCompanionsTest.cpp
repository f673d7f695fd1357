// Raw footprints, footprint information, launch angles and uncertainties.

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "core/SerializeBytes.h"
#include "pointdata/tests/PyBytes.h"
#include "pointdata/ywd2/CRawFootPrintCollection.h"
#include "pointdata/ywd2/CTpuContainer.h"
#include "pointdata/ywd2/FootPrintInfo.h"
#include "pointdata/ywd2/LaunchAngles.h"

#include <gtest/gtest.h>

#include <random>

using namespace Kve::YWD2;
using namespace PointDataTest;

namespace
{

template <typename T> std::vector<char> Store(const T& object)
{
    std::vector<char> bytes;
    Kve::SerializeToBytes(bytes, object, 1024);
    return bytes;
}

// Returns the archive exception's code, or -1 when the object reads without one. Code 0 is a real
// refusal, so it must not be taken for success; other exception types pass through.
template <typename T> int RefusalCode(const std::vector<char>& bytes)
{
    T object;
    try
    {
        Kve::DeserializeFromBytes(object, bytes);
    }
    catch (const Kve::IArchiveException& e)
    {
        return e.code();
    }
    return -1;
}

} // namespace

TEST(RawFootprints, StoredFormAndDefaults)
{
    CRawFootPrintCollection c;
    c.timeSeconds = 12.5;
    c.pingId = 9;
    RawFootprint f;
    f.offset = {3, -1, 2, -3};
    f.beamAngle = 100;
    f.tiltAngle = -100;
    f.roll = 7;
    f.travelTime = 123456;
    c.Append(f);
    c.Append(RawFootprint{});
    const auto bytes = Store(c);
    // 17 header bytes (1 + 8 + 4 + 4) and two footprints of 17 each (1 + 6 * 2 + 4).
    EXPECT_EQ(bytes.size(), 51u);
    EXPECT_EQ(bytes, PyBytes("struct.pack('<BdIi', 1, 12.5, 9, 2) + struct.pack('<BhhhhhhI', 3, "
                             "-1, 2, -3, 100, -100, 7,"
                             " 123456) + struct.pack('<BhhhhhhI', 2, 0, 0, 0, 0, 0, 0, 0)"));
    CRawFootPrintCollection back;
    Kve::DeserializeFromBytes(back, bytes);
    EXPECT_EQ(back, c);
    EXPECT_EQ(back.GetFootprint(2), RawFootprint{});
    // An index past the end answers the default footprint instead of throwing; -1 turns into the
    // largest unsigned index and ends the same way.
    EXPECT_EQ(back.GetFootprint(static_cast<std::uint32_t>(-1)).offset.code, 2);
    back.defaultFootprint.travelTime = 5;
    back.Clear();
    EXPECT_EQ(back.defaultFootprint.travelTime, 5u);

    auto refused = bytes;
    refused[0] = 2;
    EXPECT_EQ(RefusalCode<CRawFootPrintCollection>(refused), 0);
    // A count far beyond the bytes present is an archive error, not an
    // allocation of that size.
    auto lying = bytes;
    lying[13] = '\xFF';
    lying[14] = '\xFF';
    lying[15] = '\xFF';
    lying[16] = '\x7F';
    EXPECT_EQ(RefusalCode<CRawFootPrintCollection>(lying), 7);
}

TEST(RawFootprints, ReadInPlaceAsFieldByField)
{
    // Stored footprints of every sign and extreme, read whole from a payload
    // in memory into lists that held other footprints (longer, shorter, none)
    // against the field-by-field reader; a record cut anywhere in the list
    // throws and leaves the list empty.
    std::mt19937 random(17);
    for (const std::size_t n : {0, 1, 2, 3, 5, 16, 41})
    {
        std::vector<char> bytes = Store(CRawFootPrintCollection{});
        // Cuts off the stored zero count so that the real one can follow at byte 13; the
        // footprints then start at byte 17.
        bytes.resize(13);
        const std::int32_t count = static_cast<std::int32_t>(n);
        bytes.insert(bytes.end(), reinterpret_cast<const char*>(&count),
                     reinterpret_cast<const char*>(&count) + 4);
        // A footprint has 17 bytes and the pattern repeats every 7, so the fixed bytes 0xFF, 0x80
        // and 0 fall on different field bytes in each of seven successive footprints.
        for (std::size_t i = 0; i < n * RawFootprint::kStoredSize; ++i)
            bytes.push_back(i % 7 == 0   ? '\xFF'
                            : i % 7 == 1 ? '\x80'
                            : i % 7 == 2 ? '\0'
                                         : static_cast<char>(random()));
        std::vector<RawFootprint> expected(n);
        Kve::ByteVectorArchive fields(bytes.data() + 17, bytes.size() - 17);
        for (RawFootprint& f : expected)
            ReadRawFootprint(fields, f);
        for (const std::size_t before : {std::size_t{0}, n / 2, n + 2})
        {
            SCOPED_TRACE(testing::Message() << n << " footprints over " << before);
            RawFootprint stale;
            // Values unlike the defaults make a field left over from the old list visible.
            stale.offset = {7, 1, 2, 3};
            stale.roll = -9;
            stale.travelTime = 99;
            CRawFootPrintCollection c;
            c.footprints.assign(before, stale);
            Kve::DeserializeFromBytes(c, bytes);
            EXPECT_EQ(c.footprints, expected);
            // Cuts begin after the intact header and count. Steps of 3 in records of 17 bytes end
            // at shifting places, both inside fields and between them.
            for (std::size_t size = 17; size < bytes.size(); size += 3)
            {
                CRawFootPrintCollection cut;
                cut.footprints.assign(before, stale);
                const std::vector<char> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
                EXPECT_THROW(Kve::DeserializeFromBytes(cut, part), Kve::IArchiveException);
                EXPECT_TRUE(cut.footprints.empty()) << size;
            }
        }
    }
}

TEST(FootPrintInfo, StoredFormIterationOrderAndReadBack)
{
    using namespace FootPrintInfo;
    Container c;
    EXPECT_EQ(Hex(Store(c)), "0100000000");
    // The tree is stored as a count, then a key and a child count for each of four levels, then
    // the entries: 300 is 0x012c, written as 2c01, followed by the flag 02.
    c.Add({-1, 5, 6, 7, 300}, 2);
    EXPECT_EQ(Hex(Store(c)), "01"
                             "01000000"
                             "ffffffff"
                             "01000000"
                             "05000000"
                             "01000000"
                             "06000000"
                             "01000000"
                             "07000000"
                             "01000000"
                             "2c0102");
    c.Add({3, 1, 1, 1, 10}, 0);
    c.Add({-2, 9, 9, 9, 20}, 0);
    c.Add({-2, 9, 9, 9, 21}, 1);
    c.Add({-2, 9, 9, 8, 22}, 1);
    ContainerIterator it(c);
    std::vector<std::uint16_t> values;
    FootPrintInfoItem item;
    std::uint8_t flag;
    while (it.Next(item, flag))
        values.push_back(item.value);
    // Keys come out in signed ascending order level by level, whatever the order of adding:
    // -2/9/9/8 first, then -2/9/9/9 with 20 before 21, then -1 and 3.
    EXPECT_EQ(values, (std::vector<std::uint16_t>{22, 20, 21, 300, 10}));
    EXPECT_FALSE(it.IsValid());
    EXPECT_TRUE(it.Reset());

    // What was read is kept, so a ping rewritten after reading keeps it.
    Container back;
    Kve::DeserializeFromBytes(back, Store(c));
    EXPECT_EQ(back, c);
    auto refused = Store(c);
    refused[0] = 2;
    EXPECT_EQ(RefusalCode<Container>(refused), 7);

    // Empty inner levels read from a file do not trip the iterator.
    Container sparse;
    // Level 1 has two keys: 1 with no children, and 2 with one chain 3, 4, 5 down to the value 77.
    // The iterator has to step over key 1 to find it.
    Kve::DeserializeFromBytes(sparse,
                              PyBytes("struct.pack('<B11i', 1, 2, 1, 0, 2, 1, 3, 1, 4, 1, 5, 1)"
                                      "+ struct.pack('<HB', 77, 1)"));
    ContainerIterator s(sparse);
    ASSERT_TRUE(s.Next(item, flag));
    EXPECT_EQ(item.value, 77);
    EXPECT_EQ(item.level1, 2);
    EXPECT_FALSE(s.Next(item, flag));
}

TEST(LaunchAnglesAndTpu, StoredFormsAndScales)
{
    LaunchAngles la;
    la.timeSeconds = 1.0;
    la.pingId = 3;
    // Azimuth is signed at 180/32768 degree a step and depression unsigned at half that, so 32768
    // reads as 90 degrees in the second column.
    la.angles = {{-32768, 32768}, {16384, 0}};
    const auto bytes = Store(la);
    EXPECT_EQ(
        bytes,
        PyBytes(
            "struct.pack('<Bdih', 1, 1.0, 3, 2) + struct.pack('<hHhH', -32768, 32768, 16384, 0)"));
    LaunchAngles back;
    Kve::DeserializeFromBytes(back, bytes);
    EXPECT_EQ(back, la);
    EXPECT_DOUBLE_EQ(back.angles[0].AzimuthDegrees(), -180.0);
    EXPECT_DOUBLE_EQ(back.angles[0].DepressionDegrees(), 90.0);
    EXPECT_DOUBLE_EQ(back.angles[1].AzimuthDegrees(), 90.0);
    auto refused = bytes;
    refused[0] = 2;
    LaunchAngles r;
    EXPECT_THROW(Kve::DeserializeFromBytes(r, refused), Kve::IArchiveException);
    // The version is stored in the object before it is checked, so it can still be seen after the
    // refusal.
    EXPECT_EQ(r.version, 2);
    auto negative = bytes;
    negative[13] = '\xFF';
    negative[14] = '\xFF';
    EXPECT_EQ(RefusalCode<LaunchAngles>(negative), 7);

    struct Scale
    {
        float largest;
        std::uint16_t scale;
    };
    // The scale is the largest of 1000, 100, 10 and 1 with which the largest value fits 16 bits:
    // 65.535 * 1000 = 65535 fits, 70 * 1000 = 70000 does not, so 70 takes 100. The large negative
    // value plays no part.
    for (const Scale& s :
         {Scale{65.535f, 1000}, Scale{70.0f, 100}, Scale{700.0f, 10}, Scale{7000.0f, 1}})
        EXPECT_EQ(ChooseTpuScale({0.5f, s.largest, -1e9f}), s.scale) << s.largest;
    EXPECT_EQ(ChooseTpuScale({}), 1000);

    CTpuContainer t;
    t.pingId = 4;
    // The two columns choose their scales apart: 1000 for a largest value of 1.5, 100 for 70.
    t.horizontal = {0.25f, 1.5f};
    t.vertical = {70.0f, 1.0f};
    const auto tb = Store(t);
    EXPECT_EQ(tb, PyBytes("struct.pack('<BIdiHH', 1, 4, 0.0, 2, 1000, 100) + struct.pack('<4H', "
                          "250, 1500, 7000, 100)"));
    CTpuContainer tback;
    Kve::DeserializeFromBytes(tback, tb);
    EXPECT_EQ(tback.horizontal[0], 0.25f);
    // Reading multiplies by the float reciprocal of the scale, so 1500 does not come back as
    // exactly 1.5; the expected value repeats that arithmetic.
    EXPECT_EQ(tback.horizontal[1], 1500.0f * (1.0f / 1000.0f));
    EXPECT_NE(tback.horizontal[1], 1.5f);
    EXPECT_EQ(tback.GetVertical(5), 0.0f);
    CTpuContainer other = tback;
    other.pingId = 99;
    // Equality leaves the ping id out.
    EXPECT_TRUE(other == tback);
    EXPECT_EQ(Store(CTpuContainer{}).size(), 21u);
}
