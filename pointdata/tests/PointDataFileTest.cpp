// The point-data format and file access over a synthetic file.

#include "geometry/CSurveyLine.h"
#include "pointdata/tests/RunTool.h"
#include "pointdata/tests/SyntheticYwd.h"
#include "pointdata/tests/TempDir.h"
#include "pointdata/ywd2/RecordDump.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Kve::YWD2;
namespace GenBin2 = Kve::GenBin2;
using Kve::GenBin2::RecordHeader;
using namespace PointDataTest;

TEST(PointDataFile, SyntheticFileReadsBackAndAgreesWithAnIndependentCount)
{
    TempDir dir;
    const std::string path = dir.File("synthetic.ywd");
    ASSERT_EQ(WriteSyntheticYwd(path), 60);

    YWDFile f;
    ASSERT_TRUE(f.Open(path, YWDFile::ReadOnly));
    EXPECT_EQ(f.RecordFile().Header().formatName, "TOVRA_RESULTS");
    EXPECT_EQ(f.RecordFile().Header().formatVersion, 9);
    EXPECT_EQ(f.CountRecords(2010, -1, -1), 60);
    EXPECT_EQ(f.CountRecords(2010, 1, 2), 20);
    EXPECT_EQ(f.CountRecords(2010, 7, 7), 0);
    const auto& cat = AttributeCatalogue::Get();
    EXPECT_EQ(f.AttributeStreams().Size(), 6u);
    EXPECT_EQ(f.CountAttributeRecords(&cat.At(AttrFileOffset)), 60);
    EXPECT_EQ(f.CountAttributeRecords(&cat.At(AttrClassification), 2, 1), 20);

    MetaData meta;
    ASSERT_TRUE(f.ReadMetaData(meta));
    EXPECT_EQ(meta.systems.size(), 2u);
    EXPECT_EQ(meta.FindSystem(1)->transducers.size(), 2u);
    CKVETime first, last, start, end;
    EXPECT_TRUE(f.GetNodeTimeSpan(first, last));
    EXPECT_DOUBLE_EQ(last.TotalSeconds() - first.TotalSeconds(), 18.0);
    EXPECT_TRUE(f.GetRecordingTimes(start, end));
    CHistory history;
    EXPECT_TRUE(f.ReadHistory(history));
    EXPECT_EQ(history.items.size(), 1u);
    EXPECT_FALSE(f.HasSpatialIndex());
    CSurveyLine line;
    EXPECT_FALSE(f.ReadSurveyLine(line));

    // The ping records read back as written.
    GenBin2::StreamRecords pings;
    f.RecordFile().ListStreamRecords({2010, 2, 1}, &pings);
    ASSERT_EQ(pings.records.size(), 20u);
    CPing p;
    RecordHeader h;
    ASSERT_TRUE(f.RecordFile().ReadLastObject(&p, &h, {2010, 2, 1}));
    const CPing expected = SyntheticPing(2, 1, 19, 16);
    EXPECT_EQ(p.beams.size(), expected.beams.size());
    EXPECT_EQ(p.GetValidatedFootprintPosition(3), expected.GetValidatedFootprintPosition(3));
    EXPECT_EQ(p.footprintInfo, expected.footprintInfo);

    // Every record dumps; the counts agree with an independent reader.
    std::ostringstream dump;
    const int records = DumpRecords(f.RecordFile(), dump);
    EXPECT_GT(records, 300);
    EXPECT_NE(dump.str().find("Validated Ping Data\n\nPing ID: 19"), std::string::npos);
    EXPECT_NE(dump.str().find("Meta Data\n\nProject Name: Synthetic"), std::string::npos);
    EXPECT_NE(dump.str().find("Coverage container\n\nSystem ID: 1, Transducer ID: 1, Vertices: 3"),
              std::string::npos);
    EXPECT_EQ(dump.str().find("damaged record"), std::string::npos);
    int rc = -1;
    const std::string counts =
        RunTool("/usr/bin/python3 " KVE_TEST_DATA_DIR "/ywd_count.py " + path + " 2>&1", &rc);
    ASSERT_EQ(rc, 0) << counts;
    EXPECT_NE(counts.find("\n19 60\n"), std::string::npos) << counts;
    EXPECT_NE(counts.find("\n23 120\n"), std::string::npos) << counts;
}

TEST(PointDataFile, ModesAndRefusals)
{
    TempDir dir;
    const std::string path = dir.File("a.ywd");
    ASSERT_GT(WriteSyntheticYwd(path, {2, 4}), 0);
    YWDFile f;
    ASSERT_TRUE(f.Open(path, YWDFile::ReadOnly));
    EXPECT_FALSE(f.Open(path, 3));
    EXPECT_FALSE(f.IsOpen());
    // Appending keeps what is there.
    ASSERT_TRUE(f.Open(path, YWDFile::Append));
    const int before = f.CountRecords(2010, -1, -1);
    f.AppendPingPart(1, 1, SyntheticPing(1, 1, 99, 4), 0);
    f.Close();
    ASSERT_TRUE(f.Open(path, YWDFile::ReadOnly));
    EXPECT_EQ(f.CountRecords(2010, -1, -1), before + 1);
    // A file of another record format is refused.
    GenBin2::File other(GenBin2::File::IoFStream);
    ASSERT_TRUE(other.Open(dir.File("other.gb2"), GenBin2::File::Write));
    other.AppendRecord({1000, 0, 0}, 11, 1, "x", 1);
    other.Close();
    EXPECT_FALSE(f.Open(dir.File("other.gb2"), YWDFile::ReadOnly));
    EXPECT_FALSE(f.Open(dir.File("other.gb2"), YWDFile::Append));

    FileFormat format;
    EXPECT_FALSE(format.IsStreamKind(2013));
    EXPECT_EQ(format.StreamKindName(3000), "????");
    EXPECT_TRUE(format.IsStreamKind(1030));
    EXPECT_FALSE(format.IsRecordType(23));
    EXPECT_EQ(format.CreateRecord(23), nullptr);
    Json::Value meta;
    EXPECT_EQ(format.DescribeRecord(23, 1, {}, meta), "Unknown packet type");
    std::vector<char> shortNode(10, 4);
    EXPECT_THROW(format.DescribeRecord(14, 4, shortNode, meta), Kve::IArchiveException);
}
