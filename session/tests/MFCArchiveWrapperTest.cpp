#include "session/MFCArchiveWrapper.h"
#include "session/CTideStrategyResult.h"

#include <gtest/gtest.h>

TEST(MFCArchiveWrapper, RecordsRoundTripInsideAClassLibraryArchive)
{
    Kve::Tides::CTideStrategyResult result;
    result.SetNodeId(4);
    result.SetTide(1.5);
    CArchive store("session.dat");
    store << std::int32_t{77};
    Kve::MFCArchiveWrapper writer(store);
    result.serialize_to(writer, 0);
    writer.WriteString(std::string(300, 'x')).WriteString(std::string(254, 'y')).WriteBool(true);

    CArchive load(store.GetBytes(), "session.dat");
    std::int32_t before = 0;
    load >> before;
    EXPECT_EQ(before, 77);
    Kve::MFCArchiveWrapper reader(load);
    Kve::Tides::CTideStrategyResult back;
    back.serialize_from(reader);
    EXPECT_TRUE(back.IsEqual(result));
    std::string text;
    const std::size_t at = load.GetPosition();
    reader.ReadString(text);
    EXPECT_EQ(text, std::string(300, 'x'));
    EXPECT_EQ(load.GetPosition() - at, 3u + 300) << "0xFF and a 16-bit length";
    reader.ReadString(text);
    EXPECT_EQ(load.GetPosition() - at, 3u + 300 + 1 + 254);
    bool flag = false;
    reader.ReadBool(flag);
    EXPECT_TRUE(flag);
}

TEST(MFCArchiveWrapper, FailuresAreThoseOfTheArchive)
{
    CArchive load(std::vector<std::uint8_t>{7, 1, 2}, "s.dat");
    Kve::MFCArchiveWrapper reader(load);
    bool flag = false;
    reader.ReadBool(flag);
    EXPECT_TRUE(flag) << "any non-zero byte reads as true";
    try
    {
        reader.WriteInt32(1);
        ADD_FAILURE();
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
    EXPECT_EQ(load.GetBytes().size(), 3u);
    std::int32_t value = 0;
    EXPECT_THROW(reader.ReadInt32(value), CArchiveException);
    char raw[8];
    EXPECT_EQ(reader.ReadAvailable(raw, 8), 2u);

    CArchive store("s.dat");
    Kve::MFCArchiveWrapper writer(store);
    try
    {
        writer.ReadInt32(value);
        ADD_FAILURE();
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    EXPECT_THROW(writer.ReportError(7, "Survey line"), Kve::IArchiveException);
}
