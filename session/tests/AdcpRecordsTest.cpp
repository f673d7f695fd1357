#include "session/AdcpRecords.h"

#include "ByteBuilder.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace Kve::Adcp;

namespace
{
// A result record of the byte table: key at 20, cell count at 36.
ByteBuilder ResultRecord(std::int32_t key, std::int32_t cells, std::int32_t systemId)
{
    ByteBuilder b;
    b.U8(1).U8(0).U16(2026).U16(12).U16(4).U16(17).U16(19).U16(5).U16(6).U16(7).Zeros(2);
    b.I32(key).I32(systemId).Zeros(4).F32(0.5f).I32(cells).I32(99).Zeros(4);
    b.F64(1000.0).F64(2000.0).F64(-3.5).F64(12.0).Zeros(32).F64(45.0).F64(1.25).I32(8).Zeros(20);
    return b;
}

ByteBuilder& Cell(ByteBuilder& b, std::int32_t index, double depth)
{
    return b.U8(1).Zeros(3).I32(index).F64(depth).F64(90.0).F64(0.3).F64(-0.1).U8(3).Zeros(7);
}

template <class Read>
std::string Failure(const std::vector<unsigned char>& bytes, Read read)
{
    auto chars = AsChars(bytes);
    Kve::ByteVectorArchive archive(chars);
    try
    {
        read(archive);
    }
    catch (const Kve::IArchiveException& e)
    {
        return e.what();
    }
    return {};
}
} // namespace

TEST(AdcpResults, ReadsRecordsAndCellsFromTheByteTable)
{
    ByteBuilder stream;
    stream.I32(1).U32(3);
    auto first = ResultRecord(7, 2, 41);
    stream.bytes.insert(stream.bytes.end(), first.bytes.begin(), first.bytes.end());
    Cell(Cell(stream, 0, 5.0), 1, 6.0);
    auto empty = ResultRecord(9, 0, 42);
    stream.bytes.insert(stream.bytes.end(), empty.bytes.begin(), empty.bytes.end());
    auto again = ResultRecord(7, 1, 43); // the same key replaces the first entry
    stream.bytes.insert(stream.bytes.end(), again.bytes.begin(), again.bytes.end());
    Cell(stream, 0, 8.0);
    ASSERT_EQ(first.bytes.size(), 152u);

    AdcpResultsMap results;
    ASSERT_EQ(Failure(stream.bytes, [&](auto& ar) { CAdcpResultsSerializer::serialize_from(ar, results); }), "");
    ASSERT_EQ(results.size(), 2u);
    const auto& seven = results.at(7);
    EXPECT_EQ(seven.record.SystemId(), 43);
    ASSERT_EQ(seven.cells.size(), 1u);
    EXPECT_EQ(seven.cells[0].Depth(), 8.0);
    EXPECT_EQ(seven.cells[0].Status(), 3);
    EXPECT_EQ(seven.record.Easting(), 1000.0);
    EXPECT_EQ(seven.record.AverageCount(), 8);
    EXPECT_EQ(seven.record.PingTimeFields()[0], 2026);
    EXPECT_TRUE(results.at(9).cells.empty());

    // Written back: version 1, count, record and cells, byte for byte.
    std::vector<char> written;
    Kve::ByteVectorArchive out(written);
    CAdcpResultsSerializer::serialize_to(out, results);
    ByteBuilder expected;
    expected.I32(1).U32(2);
    expected.bytes.insert(expected.bytes.end(), again.bytes.begin(), again.bytes.end());
    Cell(expected, 0, 8.0);
    expected.bytes.insert(expected.bytes.end(), empty.bytes.begin(), empty.bytes.end());
    EXPECT_EQ(written, AsChars(expected.bytes));
}

TEST(AdcpResults, DamagedCountsAndVersions)
{
    AdcpResultsMap results;
    auto read = [&](auto& ar) { CAdcpResultsSerializer::serialize_from(ar, results); };

    ByteBuilder negative;
    negative.I32(1).U32(1);
    auto record = ResultRecord(1, -5, 1);
    negative.bytes.insert(negative.bytes.end(), record.bytes.begin(), record.bytes.end());
    EXPECT_NE(Failure(negative.bytes, read).find("Invalid element count"), std::string::npos);

    ByteBuilder huge;
    huge.I32(1).U32(1);
    record = ResultRecord(1, 0x7FFFFFFF, 1);
    huge.bytes.insert(huge.bytes.end(), record.bytes.begin(), record.bytes.end());
    Cell(huge, 0, 1.0);
    EXPECT_NE(Failure(huge.bytes, read).find("Tried to serialize outside block"), std::string::npos);

    EXPECT_NE(Failure(ByteBuilder().I32(2).U32(0).bytes, read)
                  .find("Unsupported version in Kve::Adcp::CAdcpResultsSerializer::serialize_from"),
              std::string::npos);
    EXPECT_EQ(Failure(ByteBuilder().I32(1).U32(0).bytes, read), "");
    EXPECT_TRUE(results.empty());
}

TEST(AdcpSettings, RoundTripKeepsEveryByte)
{
    AdcpSettingsMap settings;
    for (std::int32_t key : {30, 10, 20})
    {
        AdcpSettingsRecord record;
        for (std::size_t i = 1; i < record.bytes.size(); ++i)
            record.bytes[i] = static_cast<std::uint8_t>(i * 7 + key);
        record.Set<std::int32_t>(20, key);
        settings[key] = record;
    }
    std::vector<char> bytes;
    Kve::ByteVectorArchive out(bytes);
    CAdcpSettingsSerializer::serialize_to(out, settings);
    ASSERT_EQ(bytes.size(), 8u + 3 * 80);
    EXPECT_EQ(bytes[8 + 20], 10) << "ascending key order";

    AdcpSettingsMap back;
    Kve::ByteVectorArchive in(bytes);
    CAdcpSettingsSerializer::serialize_from(in, back);
    EXPECT_EQ(back, settings);

    // The carried bytes are checked as one sum per record.
    auto carried = [&](std::int32_t key) {
        int sum = 0;
        for (std::size_t i = 1; i < 80; ++i)
            if (i < 20 || i >= 24)
                sum += settings[key].bytes[i];
        return std::to_string(sum);
    };
    EXPECT_EQ(DecodeWithPython("adcp_settings", bytes), "s0=[1, 10, " + carried(10) + "]\ns1=[1, 20, " +
                                                            carried(20) + "]\ns2=[1, 30, " + carried(30) +
                                                            "]\nend\n");
}

TEST(AdcpResults, IndependentReaderDecodesTheWrittenStream)
{
    AdcpResultsMap results;
    AdcpResultEntry entry;
    entry.record.Set<std::int32_t>(20, 5);
    entry.record.Set<std::int32_t>(24, 41);
    entry.record.Set<double>(48, 1000.5);
    AdcpCellRecord cell;
    cell.Set<std::int32_t>(4, 0);
    cell.Set<double>(8, 3.5);
    cell.bytes[40] = 2;
    entry.cells = {cell, cell};
    results[5] = entry;
    std::vector<char> bytes;
    Kve::ByteVectorArchive out(bytes);
    CAdcpResultsSerializer::serialize_to(out, results);
    EXPECT_EQ(DecodeWithPython("adcp_results", bytes),
              "r0=[1, 5, 41, 2, 1000.5]\nr0.c0=[1, 0, 3.5, 2]\nr0.c1=[1, 0, 3.5, 2]\nend\n");
}
