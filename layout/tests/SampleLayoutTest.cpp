#include "layout/CRynexXml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
const std::string kSample = std::string(KVE_SOURCE_DIR) + "/layout/samples/SampleExport.xml";

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(SampleLayout, LoadsAndFormatsARecord)
{
    CRynexXml layout;
    ASSERT_TRUE(layout.Load(kSample, LayoutKindExport));
    EXPECT_EQ(layout.header.name, "Sample Position Export");
    EXPECT_EQ(layout.header.output.delimiter, ",");
    EXPECT_EQ(layout.header.output.checksumKind, 1);
    EXPECT_EQ(layout.header.output.prefix, "$KVPOS,");
    EXPECT_TRUE(layout.header.output.IsEnabled());

    std::vector<CRynexItem*> list;
    ASSERT_EQ(layout.CollectOutputItems(list), 6);
    list[0]->SetValueTime(CKVETime::FromDateTime(2026, 12, 16, 10, 20, 30.25));
    list[1]->SetValueGeo(52.5);
    list[2]->SetValueGeo(-4.25);
    list[3]->SetValueDouble(412345.678);
    list[4]->SetValueDouble(5812345.6);
    list[5]->SetNoData("", false);
    std::string record;
    for (const CRynexItem* item : list)
        record += (record.empty() ? "" : layout.header.output.delimiter) + item->GetValueText();
    EXPECT_EQ(record, "2026-12-16 10:20:30.25,52.500000000,-4.250000000,412345.68,5812345.60,-");

    // Written again by the layout writer, it reads back to the same file.
    const auto dir = std::filesystem::temp_directory_path() / ("kve_sample_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(layout.Save((dir / "a.xml").string()));
    CRynexXml again;
    ASSERT_TRUE(again.Load((dir / "a.xml").string(), LayoutKindExport));
    ASSERT_TRUE(again.Save((dir / "b.xml").string()));
    EXPECT_EQ(Read((dir / "a.xml").string()), Read((dir / "b.xml").string()));
    EXPECT_EQ(std::system(("xmllint --noout " + kSample).c_str()), 0);
    std::filesystem::remove_all(dir);
}
