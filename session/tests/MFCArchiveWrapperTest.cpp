/*
 * Drives records and plain values through a wrapper around a CArchive, then reads them back from
 * the stored bytes. The wrapper works at the archive's own position, so direct operators on the
 * archive and calls on the wrapper can be mixed as long as reading follows the order of writing.
 * Failures of the stream, such as a wrong direction or a short read, surface as CArchiveException.
 * Faults in the content, such as an unknown version, surface as Kve::IArchiveException, so the
 * tests catch the two separately.
 */
#include "session/MFCArchiveWrapper.h"
#include "session/AdcpRecords.h"
#include "session/CTideStrategyResult.h"

#include "geometry/CSurveyLine.h"

#include <gtest/gtest.h>

TEST(MFCArchiveWrapper, RecordsRoundTripInsideAClassLibraryArchive)
{
    Kve::Tides::CTideStrategyResult result;
    result.SetNodeId(4);
    result.SetTide(1.5);
    CArchive store("session.dat");
    // Written directly on the archive before the wrapper exists, so the record doesn't start at
    // offset zero and the reader has to take this value off first.
    store << std::int32_t{77};
    Kve::MFCArchiveWrapper writer(store);
    result.serialize_to(writer, 0);
    // The two lengths lie on either side of the short form's limit: 254 still fits in one length
    // byte, while 300 needs the marker and a 16-bit length.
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
    // Taken after the record is read, so the differences below count the strings' bytes alone: 303
    // after the first and 303 + 255 = 558 after the second.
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
    // One byte goes to the bool, and the two left are too few for an int32. ReadAvailable still
    // finds both afterwards, so the failed read must not use them up.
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
    // The refused write must leave the loaded bytes as they were.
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

TEST(MFCArchiveWrapper, RawReadsPastTheEndFail)
{
    // Records of raw bytes in a counted loop, with counts far beyond the
    // bytes there: once they ran on for ever on short reads.
    const std::vector<std::uint8_t> streams[] = {
        {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},    // results count
        {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1}, // settings count
    };
    for (int i = 0; i < 2; ++i)
    {
        CArchive load(streams[i], "s.dat");
        Kve::MFCArchiveWrapper reader(load);
        try
        {
            if (i == 0)
            {
                Kve::Adcp::AdcpResultsMap results;
                Kve::Adcp::CAdcpResultsSerializer::serialize_from(reader, results);
            }
            else
            {
                Kve::Adcp::AdcpSettingsMap settings;
                Kve::Adcp::CAdcpSettingsSerializer::serialize_from(reader, settings);
            }
            ADD_FAILURE() << i;
        }
        catch (const CArchiveException& e)
        {
            // The exception has to come from the first read that falls short, and it carries the
            // name given to the archive.
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
            EXPECT_EQ(e.m_strFileName, "s.dat");
        }
    }
    CArchive load(std::vector<std::uint8_t>{1, 2, 3}, "s.dat");
    Kve::MFCArchiveWrapper reader(load);
    char raw[8];
    // Asking for four of three bytes throws and takes none of them, which the next check relies
    // on.
    EXPECT_THROW(reader.ReadBytes(raw, 4), CArchiveException);
    EXPECT_EQ(reader.ReadAvailable(raw, 8), 3u) << "the short form still reads what is there";
}

TEST(MFCArchiveWrapper, SurveyLineRoundTripAndVersionReport)
{
    // The name of 300 characters takes the long string form inside the record as well.
    CSurveyLine line("C:\\Lines\\route.bfzline", std::string(300, 'R'), 2, 7, 0x00FF8040);
    line.AddPoint(1000.0, 2000.0, -5.0, 1.0, 2.0);
    line.AddPoint(1100.0, 2050.0, -6.0, 3.0, 4.0);
    line.AddPoint(1150.0, 2200.0, -7.5, 5.0, 6.0);

    CArchive store("session.dat");
    store.WriteString("before");
    Kve::MFCArchiveWrapper writer(store);
    line.serialize_to(writer, 0);
    // A sentinel behind the line: if reading took a byte too many or too few, this value would
    // come back wrong.
    store << std::int32_t{-1};

    CArchive load(store.GetBytes(), "session.dat");
    std::string before;
    load.ReadString(before);
    Kve::MFCArchiveWrapper reader(load);
    CSurveyLine back;
    back.serialize_from(reader);
    EXPECT_EQ(back, line);
    EXPECT_EQ(back.LineName(), std::string(300, 'R'));
    std::int32_t after = 0;
    load >> after;
    EXPECT_EQ(after, -1) << "the line took exactly its own bytes";

    // A version the line does not know is reported through the library's
    // archive exception, which the class library's handlers let pass.
    std::vector<std::uint8_t> bytes = store.GetBytes();
    bytes[7] = 9; // the line's int32 version follows the 7 bytes of "before"
    CArchive damaged(bytes, "session.dat");
    damaged.ReadString(before);
    Kve::MFCArchiveWrapper damagedReader(damaged);
    try
    {
        back.serialize_from(damagedReader);
        ADD_FAILURE();
    }
    catch (const Kve::IArchiveException& e)
    {
        // The same code and object name as a direct ReportError call takes, so the text tells
        // which kind of record was refused.
        EXPECT_EQ(e.code(), 7);
        EXPECT_NE(std::string(e.what()).find("Survey line"), std::string::npos) << e.what();
    }
}
