/*
 * Converts object records of older layouts and checks that each value came from the right byte
 * offset. The input words encode their own position, so a wrong offset shows in the failing value.
 * Both tests then write the same bytes to a temporary file and let CObjDefList read them, which
 * must give the same object as the direct conversion.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "surveydb/CKVEFile.h"
#include "surveydb/CLegacyTideConverter.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/LegacyObjectLayouts.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// Bytes whose every 4-byte word tells where it came from.
std::vector<std::uint8_t> Numbered(std::size_t size) {
  std::vector<std::uint8_t> b(size, 0);
  // The word at offset 52 holds 100052, so an expected value less 100000 is the offset it was read
  // from. Bytes after the last whole word stay zero.
  for (std::size_t at = 0; at + 4 <= size; at += 4) Put<std::int32_t>(b, at, static_cast<std::int32_t>(at + 100000));
  return b;
}

}  // namespace

TEST(LegacyObjectLayouts, BlockFiveRecordsOfEachVersion) {
  struct Case { int version; std::size_t sources, squat, order, type; };
  // A type offset of 0 stands for a version without an object type word; the field is then
  // expected to be 0.
  const Case cases[] = {{4, 52, 1248, 1280, 1340}, {3, 28056, 29252, 29288, 29348}, {2, 28056, 29256, 29288, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::size_t size = LegacyObjectRecordSize(c.version);
    std::vector<std::uint8_t> in = Numbered(size);
    Put<std::int32_t>(in, 8, 7);
    std::memcpy(in.data() + 12, "Old Ship", 9);
    sObjDef o{};
    CObjDefList::SetDefaults(o);
    std::vector<std::uint8_t> tide(kLegacyTideSettingsSize, 0xEE);
    ASSERT_TRUE(ObjectFromLegacyRecord(in.data(), size, o, tide.data()));
    EXPECT_EQ(o.nObjectId, 7);
    EXPECT_STREQ(o.szName, "Old Ship");
    EXPECT_EQ(o.aSourcesA[0], static_cast<std::int32_t>(c.sources + 100000));
    // Each source array has ten words, so the last word of the third lies 80 + 36 = 116 bytes
    // after the start of the first.
    EXPECT_EQ(o.aSourcesC[9], static_cast<std::int32_t>(c.sources + 116 + 100000));
    EXPECT_EQ(o.nSquatRef, static_cast<std::int32_t>(c.squat + 100000));
    EXPECT_EQ(o.nOrderIndex, static_cast<std::int32_t>(c.order + 100000));
    EXPECT_EQ(o.nObjectType, c.type ? static_cast<std::int32_t>(c.type + 100000) : 0);
    // The settings between the third source array and the squat word.
    EXPECT_EQ(Get<std::int32_t>(tide.data(), 0), static_cast<std::int32_t>(c.sources + 120 + 100000));
    EXPECT_EQ(Get<std::int32_t>(tide.data(), 1072), static_cast<std::int32_t>(c.sources + 120 + 1072 + 100000));
    // The buffer was filled with 0xEE, so a zero here was written by the converter, just past the
    // 1076 bytes of copied settings.
    EXPECT_EQ(Get<std::int32_t>(tide.data(), 1076), 0);
    // The block reader takes the same fields.
    TempDir dir;
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "b5", CKVEFile::modeCreate));
    Put<std::int32_t>(in, 0, static_cast<std::int32_t>(size));
    // Until now this byte was part of a numbered word, so the direct call had only the size to
    // tell the layout by.
    in[4] = static_cast<std::uint8_t>(c.version);
    in[5] = 0;
    const std::uint64_t start = f.BeginBlock();
    f.Write(in.data(), in.size());
    f.EndBlock(start, in.size(), 5);
    f.Seek(start - 8);  // the block header
    CObjDefList list;
    ASSERT_TRUE(list.ReadBlock(f, true));
    ASSERT_EQ(list.GetCount(), 1u);
    sObjDef expected{};
    CObjDefList::SetDefaults(expected);
    ObjectFromLegacyRecord(in.data(), size, expected, nullptr);
    // The block reader also brings size, version and object type up to date, so the expected
    // object gets the same changes.
    expected.nRecordSize = 384;
    expected.nVersion = 5;
    CObjDefList::ApplyObjectTypeRule(expected);
    EXPECT_EQ(std::memcmp(list.GetAt(0), &expected, sizeof expected), 0);
  }
  sObjDef o{};
  EXPECT_FALSE(ObjectFromLegacyRecord(nullptr, 384, o, nullptr));
  EXPECT_EQ(LegacyObjectRecordSize(6), 0u);
}

TEST(LegacyObjectLayouts, SectionEntriesOfEachVersion) {
  for (int version : {1, 2, 3, 4}) {
    SCOPED_TRACE(version);
    const std::size_t size = LegacyObjectEntrySize(version);
    std::vector<std::uint8_t> in = Numbered(size);
    if (version >= 3) in[1304] = 1;  // the one-byte environment flag
    sObjDef o{};
    CObjDefList::SetDefaults(o);
    o.nObjectId = 3;
    std::vector<std::uint8_t> tide(kLegacyTideSettingsSize, 0xEE);
    ASSERT_TRUE(ObjectFromLegacyEntry(version, in.data(), size, o, tide.data()));
    EXPECT_EQ(o.nObjectId, 3);
    // An entry starts directly with the source arrays; the squat word follows them and the
    // settings at 120 + 1076 = 1196.
    EXPECT_EQ(o.aSourcesB[0], 100040);
    EXPECT_EQ(o.nSquatRef, 101196);
    EXPECT_EQ(o.nSetting220, 101204);
    EXPECT_EQ(o.nSetting224, -1);  // not in these entries
    EXPECT_EQ(Get<std::int32_t>(tide.data(), 0), 100120);
    // Offset 1333 is not a multiple of four, so this word straddles two numbered ones and its
    // expected value is read from the input.
    EXPECT_EQ(Get<std::int32_t>(tide.data(), 1080), version == 4 ? Get<std::int32_t>(in.data(), 1333) : 0);
    EXPECT_EQ(o.nOrderIndex, version >= 2 ? 101228 : -1);
    EXPECT_EQ(o.nEnvFlag, version >= 3 ? 1 : 0);
    EXPECT_EQ(o.nSetting264, version >= 3 ? 101244 : 0);
    EXPECT_EQ(o.nEnvMode, version >= 3 ? 101296 : 0);

    // The section reader gives the same object.
    TempDir dir;
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "s", CKVEFile::modeCreate));
    f.WriteValue(static_cast<std::uint8_t>(version));
    f.WriteValue(std::int32_t{1});
    f.WriteValue(std::int32_t{3});
    f.Write(in.data(), in.size());
    f.Seek(0);
    CObjDefList list;
    sObjDef start{};
    CObjDefList::SetDefaults(start);
    start.nObjectId = 3;
    // The id stands in front of the entry, not inside it, and the settings go to the object with
    // that id already in the list.
    list.Append(start);
    ASSERT_TRUE(list.ReadAdjustmentSection(f, true));
    o.aTideRef[0] = 0;  // no converter: no strategy
    EXPECT_EQ(std::memcmp(list.GetAt(0), &o, sizeof o), 0);
    EXPECT_FALSE(ObjectFromLegacyEntry(version, in.data(), size - 1, o, nullptr));
  }
}
