#include "core/CArchive.h"

#include "core/tests/ByteBuilder.h"

#include <gtest/gtest.h>

namespace
{
std::vector<std::uint8_t> Stored(const std::string& text)
{
    CArchive ar("t");
    ar.WriteString(text);
    return ar.GetBytes();
}
} // namespace

TEST(CArchive, CountedStringLengthForms)
{
    struct Case
    {
        std::size_t length;
        std::vector<std::uint8_t> prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const auto& c : cases)
    {
        const std::string text(c.length, 'x');
        const auto bytes = Stored(text);
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;

        CArchive in(bytes, "t");
        std::string back;
        in.ReadString(back);
        EXPECT_EQ(back, text);
        EXPECT_EQ(in.GetPosition(), bytes.size());
    }
}

TEST(CArchive, TextEndsAtFirstNul)
{
    EXPECT_EQ(Stored(std::string("ab\0cd", 5)), (std::vector<std::uint8_t>{2, 'a', 'b'}));
}

TEST(CArchive, ReadsUnicodeTaggedStringAsWindows1252)
{
    // 0xFF 0xFFFE announces UTF-16; "é€" (U+00E9, U+20AC) becomes the bytes E9 80.
    ByteBuilder b;
    b.U8(0xFF).U16(0xFFFE).U8(2).U16(0x00E9).U16(0x20AC);
    CArchive in(std::vector<std::uint8_t>(b.bytes.begin(), b.bytes.end()), "t");
    std::string text;
    in.ReadString(text);
    EXPECT_EQ(text, "\xE9\x80");
}

TEST(CArchive, FailureCauses)
{
    auto causeOf = [](auto&& action) {
        try
        {
            action();
        }
        catch (const CArchiveException& e)
        {
            return e.m_cause;
        }
        return -1;
    };
    CArchive loading(std::vector<std::uint8_t>{1, 2, 3}, "short.bin");
    EXPECT_EQ(causeOf([&] { loading << std::int32_t{1}; }), CArchiveException::readOnly);
    EXPECT_EQ(loading.GetBytes().size(), 3u);

    std::int32_t value = 0;
    EXPECT_EQ(causeOf([&] { loading >> value; }), CArchiveException::endOfFile);
    EXPECT_EQ(loading.GetPosition(), 0u) << "a failed read consumes nothing";

    CArchive counted(std::vector<std::uint8_t>{5, 'a', 'b'}, "t");
    std::string text;
    EXPECT_EQ(causeOf([&] { counted.ReadString(text); }), CArchiveException::endOfFile);

    CArchive storing("t");
    EXPECT_EQ(causeOf([&] { storing >> value; }), CArchiveException::writeOnly);

    // A raw read at the end answers how much it got instead of failing.
    char buffer[8];
    EXPECT_EQ(loading.Read(buffer, 8), 3u);
    EXPECT_EQ(loading.Read(buffer, 8), 0u);
}

TEST(CArchive, ArrayCountForms)
{
    CArchive ar("t");
    ar.WriteCount(0xFFFE);
    ar.WriteCount(0xFFFF);
    EXPECT_EQ(ar.GetBytes(), (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
    CArchive in(ar.GetBytes(), "t");
    EXPECT_EQ(in.ReadCount(), 0xFFFEu);
    EXPECT_EQ(in.ReadCount(), 0xFFFFu);
}
