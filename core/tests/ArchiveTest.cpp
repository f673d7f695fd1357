#include "core/ByteVectorArchive.h"
#include "core/CountedStrings.h"
#include "core/SerializeBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

using namespace Kve;

namespace
{

std::vector<char> Bytes(std::initializer_list<int> values)
{
    std::vector<char> out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

std::vector<char> Written(const std::function<void(IArchive&)>& write)
{
    std::vector<char> bytes;
    ByteVectorArchive archive(bytes);
    write(archive);
    return bytes;
}

void ExpectOutsideBlock(const std::function<void()>& read)
{
    try {
        read();
        FAIL() << "read past the end did not throw";
    } catch (const IArchiveException& e) {
        EXPECT_EQ(e.code(), 7);
        EXPECT_STREQ(e.what(), "Kve archive exception: Tried to serialize outside block - code: \"7\"");
    }
}

} // namespace

TEST(ByteVectorArchive, CountFormsHaveTheirExactBytes)
{
    struct Case { std::uint32_t n; bool count16; std::vector<char> bytes; };
    const std::vector<Case> cases = {
        {0, false, Bytes({0x00})},
        {254, false, Bytes({0xFE})},
        {255, false, Bytes({0xFF, 0xFF, 0x00})},
        {65533, false, Bytes({0xFF, 0xFD, 0xFF})},
        {65534, false, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {65535, false, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {0x12345678, false, Bytes({0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12})},
        {65534, true, Bytes({0xFE, 0xFF})},
        {65535, true, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << (c.count16 ? " (16)" : ""));
        std::vector<char> bytes = Written([&](IArchive& a) {
            c.count16 ? WriteCount16(a, c.n) : WriteCount(a, c.n);
        });
        EXPECT_EQ(bytes, c.bytes);
        ByteVectorArchive reader(bytes);
        EXPECT_EQ(c.count16 ? ReadCount16(reader) : ReadCount(reader), c.n);
        EXPECT_EQ(reader.Position(), bytes.size());
    }
}

TEST(ByteVectorArchive, StringFormsHaveTheirExactBytes)
{
    EXPECT_EQ(Written([](IArchive& a) { WriteCountedString(a, ""); }), Bytes({0x00}));
    EXPECT_EQ(Written([](IArchive& a) { WritePaddedString(a, "abc", 5); }),
              Bytes({0x05, 'a', 'b', 'c', 0, 0}));
    EXPECT_EQ(Written([](IArchive& a) { WritePaddedString(a, "abc", 2); }), Bytes({0x02, 'a', 'b'}));
    EXPECT_TRUE(Written([](IArchive& a) { WritePaddedString(a, "abc", 0); }).empty());

    std::vector<char> bytes = Written([](IArchive& a) { a.WriteString("abc"); });
    EXPECT_EQ(bytes, Bytes({3, 0, 0, 0, 'a', 'b', 'c'}));
    ByteVectorArchive reader(bytes);
    std::string text = "old";
    reader.ReadString(text);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(reader.Position(), 7u);
}

TEST(ByteVectorArchive, CountedStringsReadBackUpToTheFirstZero)
{
    std::vector<char> bytes = Written([](IArchive& a) {
        WritePaddedString(a, "abc", 5);
        WritePaddedString(a, "abc", 2);
        WriteCountedString(a, "");
        WriteCountedString(a, std::string(300, 'x'));
        a.WriteUInt8(0x5A);
    });
    ByteVectorArchive reader(bytes);
    std::string text;
    ReadCountedString(reader, text);
    EXPECT_EQ(text, "abc");
    ReadCountedString(reader, text);
    EXPECT_EQ(text, "ab");
    ReadCountedString(reader, text);
    EXPECT_EQ(text, "");
    ReadCountedString(reader, text);
    EXPECT_EQ(text, std::string(300, 'x'));
    std::uint8_t tail = 0;
    reader.ReadUInt8(tail); // the padding was consumed in full
    EXPECT_EQ(tail, 0x5A);
}

TEST(ByteVectorArchive, ScalarsRoundTripLittleEndian)
{
    std::vector<char> bytes = Written([](IArchive& a) {
        a.WriteBool(true).WriteDouble(-1.5).WriteFloat(2.25f).WriteInt64(-2).WriteUInt64(~0ull)
            .WriteInt32(-3).WriteUInt32(0xDEADBEEF).WriteInt16(-4).WriteUInt16(0xBEEF)
            .WriteInt8(-5).WriteUInt8(0xFE).WriteString(std::string("a\0b", 3)).WriteBytes("xy", 2);
    });
    EXPECT_EQ(bytes.size(), 1u + 8 + 4 + 8 + 8 + 4 + 4 + 2 + 2 + 1 + 1 + 7 + 2);
    EXPECT_EQ(std::vector<char>(bytes.begin() + 33, bytes.begin() + 37), Bytes({0xEF, 0xBE, 0xAD, 0xDE}));

    ByteVectorArchive r(bytes);
    bool b = false; double d = 0; float f = 0; std::int64_t i64 = 0; std::uint64_t u64 = 0;
    std::int32_t i32 = 0; std::uint32_t u32 = 0; std::int16_t i16 = 0; std::uint16_t u16 = 0;
    std::int8_t i8 = 0; std::uint8_t u8 = 0; std::string s; char raw[2] = {};
    r.ReadBool(b); r.ReadDouble(d); r.ReadFloat(f); r.ReadInt64(i64); r.ReadUInt64(u64);
    r.ReadInt32(i32); r.ReadUInt32(u32); r.ReadInt16(i16); r.ReadUInt16(u16);
    r.ReadInt8(i8); r.ReadUInt8(u8); r.ReadString(s); r.ReadBytes(raw, 2);
    EXPECT_TRUE(b); EXPECT_EQ(d, -1.5); EXPECT_EQ(f, 2.25f); EXPECT_EQ(i64, -2);
    EXPECT_EQ(u64, ~0ull); EXPECT_EQ(i32, -3); EXPECT_EQ(u32, 0xDEADBEEF); EXPECT_EQ(i16, -4);
    EXPECT_EQ(u16, 0xBEEF); EXPECT_EQ(i8, -5); EXPECT_EQ(u8, 0xFE);
    EXPECT_EQ(s, std::string("a\0b", 3)); EXPECT_EQ(raw[1], 'y');
    EXPECT_EQ(r.Position(), bytes.size());
}

TEST(ByteVectorArchive, ReadsPastTheEndThrowAndLeaveEverythingInPlace)
{
    std::vector<char> bytes = Bytes({1, 2, 3, 4, 5});
    ByteVectorArchive r(bytes);
    std::uint16_t first = 0;
    r.ReadUInt16(first);
    std::int32_t value = 42;
    ExpectOutsideBlock([&] { r.ReadInt32(value); });
    EXPECT_EQ(value, 42);
    EXPECT_EQ(r.Position(), 2u);

    // A damaged length must fail at the end of the data, not allocate.
    std::vector<char> damaged = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'});
    ByteVectorArchive r2(damaged);
    std::string text = "keep";
    ExpectOutsideBlock([&] { r2.ReadString(text); });
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(r2.Position(), 0u);

    std::vector<char> counted = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'});
    ByteVectorArchive r3(counted);
    ExpectOutsideBlock([&] { ReadCountedString(r3, text); });

    std::vector<char> empty;
    ByteVectorArchive r4(empty);
    r4.ReadBytes(nullptr, 0); // a read of nothing from nothing is fine
    ExpectOutsideBlock([&] { r4.ReadBytes(&value, 1); });
}

TEST(ByteVectorArchive, ReportErrorBuildsTheMessage)
{
    std::vector<char> bytes;
    ByteVectorArchive archive(bytes);
    try {
        archive.ReportError(1, "Unsupported version in Thing");
        FAIL();
    } catch (const IArchiveException& e) {
        IArchiveException copy = e;
        EXPECT_EQ(copy.code(), 1);
        EXPECT_STREQ(copy.what(), "Kve archive exception: Unsupported version in Thing - code: \"1\"");
    }
}

namespace
{

struct Pair final : ISerializable
{
    std::int32_t a = 0;
    std::string b;
    void serialize_to(IArchive& archive, unsigned) const override
    {
        archive.WriteInt32(1).WriteInt32(a).WriteString(b);
    }
    void serialize_from(IArchive& archive) override
    {
        std::int32_t version = 0;
        archive.ReadInt32(version);
        if (version != 1)
            archive.ReportError(7, "Pair");
        archive.ReadInt32(a);
        archive.ReadString(b);
    }
};

} // namespace

TEST(SerializeBytes, RoundTripAndEmptyVector)
{
    Pair in;
    in.a = 7;
    in.b = "seven";
    std::vector<char> bytes = Bytes({9, 9});
    EXPECT_TRUE(SerializeToBytes(bytes, in, 64));
    EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 5);

    Pair out;
    EXPECT_TRUE(DeserializeFromBytes(out, bytes));
    EXPECT_EQ(out.a, 7);
    EXPECT_EQ(out.b, "seven");

    Pair untouched;
    untouched.a = 3;
    EXPECT_TRUE(DeserializeFromBytes(untouched, {}));
    EXPECT_EQ(untouched.a, 3);

    bytes.resize(10);
    EXPECT_THROW(DeserializeFromBytes(out, bytes), IArchiveException);
    EXPECT_THROW(SerializeToBytes(bytes, in, std::numeric_limits<std::size_t>::max()), std::length_error);
}
