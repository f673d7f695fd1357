/*
 * Round-trips a small object through a byte array and checks what reading an empty or a cut array
 * does.
 */
#include "core/ObjectByteArray.h"

#include "core/tests/SampleObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Sample = KveTest::SampleObject;

} // namespace

TEST(ObjectByteArray, RoundTripReplacesTheArray)
{
    Sample in;
    in.number = -7;
    in.name = "Kp 12";
    // Fifteen old bytes against the ten the object needs, so any leftover would show in the
    // comparison.
    CByteArray bytes{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(Kve::SerializeObjectToByteArray(bytes, in, 1024));
    // -7 is 0xFFFFFFF9, stored low byte first; then come the count 5 and the characters, without a
    // terminator.
    EXPECT_EQ(bytes, (CByteArray{0xF9, 0xFF, 0xFF, 0xFF, 5, 'K', 'p', ' ', '1', '2'}));

    Sample out;
    ASSERT_TRUE(Kve::DeserializeObjectFromByteArray(out, bytes));
    EXPECT_EQ(out.number, -7);
    EXPECT_EQ(out.name, "Kp 12");
}

TEST(ObjectByteArray, EmptyArrayLeavesTheObjectAndShortArrayFails)
{
    Sample out;
    out.number = 3;
    EXPECT_TRUE(Kve::DeserializeObjectFromByteArray(out, {}));
    EXPECT_EQ(out.number, 3);

    // The name's count promises five characters; only two follow.
    const CByteArray cut{1, 0, 0, 0, 5, 'K', 'p'};
    EXPECT_FALSE(Kve::DeserializeObjectFromByteArray(out, cut));
}
