#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "surveydb/CHdrList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/VerticalDatumRecords.h"
#include "surveydb/LegacyDefinitionLayouts.h"
#include "surveydb/NodesFromHeaderRecords.h"
#include "surveydb/FixedText.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

TEST(LegacyDefinitionLayouts, SystemRecordsBothWays) {
  std::vector<std::uint8_t> b27(512);
  for (std::size_t i = 0; i < b27.size(); ++i) b27[i] = static_cast<std::uint8_t>(i * 7 + 1);
  sSysDef s;
  SysDefFromBlock27(b27.data(), s);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&s);
  EXPECT_EQ(bytes[155], 0);
  EXPECT_EQ(bytes[416], 0);
  EXPECT_EQ(bytes[417], 0);
  EXPECT_EQ(bytes[696], b27[432]);
  std::vector<std::uint8_t> back(512);
  SysDefToBlock27(s, back.data());
  for (std::size_t i = 0; i <= 408; ++i) {
    if (i == 147 || i == 408)
      EXPECT_EQ(back[i], 0) << i;
    else
      EXPECT_EQ(back[i], b27[i]) << i;
  }
  std::int32_t one;
  std::memcpy(&one, back.data() + 412, 4);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(std::memcmp(back.data() + 416, b27.data() + 416, 17), 0);

  std::vector<std::uint8_t> b2(148, 0xAB);
  SysDefFromBlock2(b2.data(), s);
  EXPECT_EQ(bytes[155], 0);
  EXPECT_EQ(bytes[154], 0xAB);
  EXPECT_EQ(bytes[156], 0);
  std::vector<std::uint8_t> b2back(148);
  SysDefToBlock2(s, b2back.data());
  EXPECT_EQ(b2back[146], 0xAB);
  EXPECT_EQ(b2back[147], 0);
}

TEST(LegacyDefinitionLayouts, EchosounderOptionBits) {
  std::vector<std::uint8_t> e(768, 0);
  Put<std::int32_t>(e, 0, 768);
  Put<std::int16_t>(e, 4, 1);
  Put<std::uint32_t>(e, 760, 0x00030003u);
  Put<std::int32_t>(e, 460, 77);
  Put<double>(e, 424, 2.5);
  std::vector<std::uint8_t> old(568, 0xEE);
  EXPECT_EQ(EsDtmDefToOld(e.data(), old.data()), 77);
  std::int32_t flags, size;
  std::memcpy(&flags, old.data() + 12, 4);
  std::memcpy(&size, old.data() + 0, 4);
  EXPECT_EQ(flags, 0x00030003);
  EXPECT_EQ(size, 568);
  for (std::size_t single : {8u, 16u, 40u, 308u, 328u, 352u, 376u, 392u, 460u, 500u, 532u}) {
    std::int32_t bit;
    std::memcpy(&bit, old.data() + single, 4);
    EXPECT_EQ(bit, 0) << single;
  }
  double d;
  std::memcpy(&d, old.data() + 24, 8);
  EXPECT_EQ(d, 2.5);
  Put<std::int16_t>(e, 4, 3);
  EXPECT_EQ(EsDtmDefToOld(e.data(), old.data()), 2);
}

TEST(NodesFromHeaderRecords, Converters) {
  std::vector<std::uint8_t> sys(688, 0);
  Put<std::int32_t>(sys, 0, 17);
  const std::string longName(70, 'n');
  std::memcpy(sys.data() + 4, longName.data(), 20);  // the record's own field is shorter
  Put<DmsValue>(sys, 608, DmsValue{52, 30, 0.0f, 'N', {}});
  Put<DmsValue>(sys, 624, DmsValue{4, 30, 0.0f, 'W', {}});
  Put<double>(sys, 656, 12.5);
  sNodeDef n;
  ASSERT_TRUE(NodeFromSystemPosition(sys.data(), n));
  EXPECT_DOUBLE_EQ(n.dOffsetX, 52.5);
  EXPECT_DOUBLE_EQ(n.dOffsetY, -4.5);
  EXPECT_EQ(n.nNodeType, 2);
  EXPECT_EQ(n.nObjectId, -2);
  EXPECT_EQ(NodeIdFor(n), 20017);

  std::vector<std::uint8_t> off(56, 0);
  Put<std::int32_t>(off, 4, 3);
  std::memcpy(off.data() + 8, longName.data(), 20);  // unterminated
  Put<std::int32_t>(off, 28, 1);
  Put<float>(off, 32, 10.0f);
  Put<float>(off, 36, 90.0f);
  Put<float>(off, 44, 0.1f);
  ASSERT_TRUE(NodeFromOffsetPoint(off.data(), n, true));
  EXPECT_EQ(FixedText(n.szName), std::string(20, 'n'));
  EXPECT_NEAR(n.dOffsetX, 10.0, 1e-12);
  EXPECT_NEAR(n.dOffsetY, 0.0, 1e-12);
  EXPECT_NEAR(n.fSdX, 0.1f, 1e-7);
  EXPECT_NEAR(n.fSdY, 0.0f, 1e-7);
  EXPECT_EQ(n.byAttr2, 25);
  EXPECT_EQ(n.byAttr3, 2);
  EXPECT_EQ(NodeIdFor(n), 40003);

  std::vector<std::uint8_t> older(72, 0);
  Put<std::int32_t>(older, 4, 8);
  ASSERT_TRUE(NodeFromOlderNode(older.data(), n));
  EXPECT_EQ(n.nNodeType, 2);
  EXPECT_EQ(n.nObjectId, -2);
}

TEST(VerticalDatumRecords, UnchangedAndAccept) {
  CHdrList list;
  EXPECT_TRUE(VerticalDatumUnchanged(list));
  EXPECT_EQ(AcceptVerticalDatum(list), nullptr);
  sVerticalDatumRecord r;
  InitVerticalDatumRecord(r, 1);
  r.setupDefinition.geoidModelId = 5;
  list.AddRecord(228, sizeof r, &r, -1);
  EXPECT_FALSE(VerticalDatumUnchanged(list));
  ASSERT_NE(AcceptVerticalDatum(list), nullptr);
  EXPECT_TRUE(VerticalDatumUnchanged(list));
}
