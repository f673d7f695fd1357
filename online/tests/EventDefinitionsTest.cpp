/*
 * Checks the archive forms of the event definitions byte by byte, the upgrade of version-1
 * templates, the behaviour on damaged input and the file handling of symbols. Most tests go
 * through a pair of helpers, one turning an object into bytes and the other turning bytes into a
 * fresh object, so a round trip is a load of a store compared with the original. The damage tests
 * start from a good store, alter its bytes and accept two outcomes: a load that succeeds or an
 * archive exception. In both cases the largest single allocation has to stay within a limit
 * derived from the input size.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/tests/MutationSupport.h"
#include "online/CFireDef.h"
#include "online/EventArchive.h"
#include "online/EventTemplate.h"
#include "online/TemplateClassCollection.h"

using namespace Kve::Event;

namespace {

// Serialize works in both directions and the archive decides which, so even storing needs a
// non-const object.
std::vector<std::uint8_t> Store(CObject& object) {
  CArchive ar;
  object.Serialize(ar);
  return ar.GetBytes();
}

// An archive built from bytes is a loading one. Bytes left over after the object are not reported,
// so a test that cares about length has to compare the stored form.
template <class T>
T Load(const std::vector<std::uint8_t>& bytes) {
  T object;
  CArchive ar(bytes, "");
  object.Serialize(ar);
  return object;
}

// Two digits make one byte, "01ed" giving 0x01 and 0xED; a single digit at the end is ignored.
std::vector<std::uint8_t> Hex(const std::string& hex) {
  std::vector<std::uint8_t> v;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) v.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return v;
}

TEST(EventDefinitions, FireDefByteForm) {
  CFireDef d;
  d.Value1 = 1;
  d.Value2 = 2;
  d.Value3 = 3;
  // In little-endian order: version 1, one flag byte, the code 0x3ED = 1005, then Value3 ahead of
  // Value1 and Value2, and a final zero byte. The three values differ so that a swapped order
  // would be noticed.
  EXPECT_EQ(Store(d), Hex("0100000001ed03000003000000010000000200000000"));
  EXPECT_EQ(Load<CFireDef>(Store(d)), d);
  d.Reset();
  EXPECT_EQ(d.Code, 1005);
  EXPECT_EQ(d.Value3, 0);
  auto bytes = Store(d);
  // The low byte of the version becomes 2, which this class refuses.
  bytes[0] = 2;
  CArchive ar(bytes, "");
  try {
    d.Serialize(ar);
    FAIL();
  } catch (const CBadSchemaException& e) {
    EXPECT_STREQ(e.what(), "File : (CFireDef class)");
    EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
  }
}

TEST(EventDefinitions, DrawOptionsAndIdDefaults) {
  CDrawOptions options;
  const auto bytes = Store(options);
  // Four 32-bit integers, 1, 1, 5 and 1, fill the first 16 bytes. The double follows at offset 16
  // and is copied out with memcpy, since a byte buffer may not be read through a double pointer;
  // two more integers start at 24.
  const auto head = Hex("01000000010000000500000001000000");
  ASSERT_GE(bytes.size(), 36u);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  double scale;
  std::memcpy(&scale, bytes.data() + 16, 8);
  EXPECT_EQ(scale, 5.0);
  EXPECT_EQ(Hex("0100000001000000"), std::vector<std::uint8_t>(bytes.begin() + 24, bytes.begin() + 32));
  CEventTemplateId id;
  const auto idBytes = Store(id);
  // Three strings follow the first 12 bytes, each a length byte of 5 and its text. The hex escape
  // ends by itself because 'u' is not a hex digit.
  EXPECT_EQ(std::string(idBytes.begin() + 12, idBytes.end()), "\x05undef\x05undef\x05undef");
}

TEST(EventDefinitions, VersionOneTemplatesGainTheStandardProperties) {
  struct Case {
    std::int32_t flags;
    std::vector<std::int32_t> ids;
    std::int32_t remaining;
  };
  // Flag bits of the old form turn into properties and are cleared. 0x79 has five such bits and
  // yields ids 100 to 104 with nothing left; 0x108 is 0x100 + 0x08, where 0x08 yields id 101 and
  // 0x100 stays.
  for (const Case& c : {Case{0x79, {100, 101, 102, 103, 104}, 0}, Case{0x108, {101}, 0x100}}) {
    Template t;
    t.Type.Flags = c.flags;
    // The version-1 form, as an older controller writes it.
    CArchive ar;
    // The fields are written by hand because storing a template produces version 2. The order must
    // match what the version-1 load reads; the 7 comes back as Value1.
    ar << std::int32_t{1};
    t.Id.Serialize(ar);
    t.Type.Serialize(ar);
    t.Links.Serialize(ar);
    ar << std::int32_t{7} << std::int32_t{8};
    t.Symbol.Serialize(ar);
    t.DrawOptions.Serialize(ar);
    const Template back = Load<Template>(ar.GetBytes());
    std::vector<std::int32_t> ids;
    for (const auto& p : back.Properties.Properties) {
      ids.push_back(p.PropertyId);
      EXPECT_TRUE(p.Flag1);
      EXPECT_EQ(p.Value1, 0.0);
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(back.Type.Flags, c.remaining);
    EXPECT_EQ(back.Value1, 7);
    if (c.flags == 0x108) {
      EXPECT_EQ(back.Properties.Properties[0].Name, "Length");
    }
    // Stored again it is version 2 and loads equal.
    const auto stored = Store(const_cast<Template&>(back));
    EXPECT_EQ(stored[0], 2);
    // Equality also shows that loading version 2 does not add the properties a second time.
    EXPECT_EQ(Load<Template>(stored), back);
  }
}

TEST(EventDefinitions, CollectionsRoundTripAndRefuseDamage) {
  TemplateCollection templates;
  templates.Leading = 4;
  for (int i = 0; i < 3; ++i) {
    Template t;
    t.Id.TemplateId = 10 + i;
    t.Id.Code = "C" + std::to_string(i);
    t.Action = i;
    t.Links.Ids = {1, 2, i};
    t.Properties.Properties.emplace_back(200 + i, "P");
    t.Properties.Properties.back().Choices = {"a", "b"};
    t.Symbol.SetData("xyz", 3);
    templates.Templates.push_back(t);
  }
  const auto bytes = Store(templates);
  const auto back = Load<TemplateCollection>(bytes);
  ASSERT_EQ(back.Templates.size(), 3u);
  EXPECT_EQ(back.Templates, templates.Templates);
  ASSERT_NE(back.FindTemplate(11), nullptr);
  EXPECT_EQ(back.FindTemplate(11)->Id.Code, "C1");
  EXPECT_EQ(back.FindTemplate(99), nullptr);
  // Cut inside the list: end of file.
  EXPECT_THROW(Load<TemplateCollection>(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 5)),
               CArchiveException);
  // Twelve bytes, a 1 and two zero integers, are a complete empty collection.
  EXPECT_TRUE(Load<TemplateCollection>(Hex("010000000000000000000000")).Templates.empty());

  CFireDefCollection fire;
  fire.Definitions.resize(2);
  fire.Definitions[1].Text = "x";
  EXPECT_EQ(Load<CFireDefCollection>(Store(fire)).Definitions, fire.Definitions);

  TemplateClassCollection classes;
  for (int i = 0; i < 3; ++i) {
    Class c;
    c.Id = i;
    c.Name = std::string(300, static_cast<char>('a' + i));
    classes.Classes.push_back(c);
  }
  const auto classBytes = Store(classes);
  EXPECT_EQ(Load<TemplateClassCollection>(classBytes).Classes, classes.Classes);
  // A 300-character name takes the three-byte length prefix.
  EXPECT_EQ(classBytes[12 + 12], 0xFF);
  // 300 is 0x012C, so the low byte 0x2C follows the 0xFF mark.
  EXPECT_EQ(classBytes[12 + 13], 300 & 0xFF);
}

TEST(EventDefinitions, DamagedArchivesNeverCrashOrOverAllocate) {
  TemplateCollection templates;
  templates.Templates.resize(2);
  templates.Templates[0].Properties.Properties.emplace_back(100, "Comment");
  templates.Templates[1].Links.Ids = {5, 6};
  const auto good = Store(templates);
  KveTest::Mutator mutator(46);
  KveTest::AllocationGuard guard;
  for (int i = 0; i < 3000; ++i) {
    const std::string damaged = mutator.Mutate(std::string(good.begin(), good.end()));
    // Reset comes after the mutation so that the mutator's own allocations are not counted against
    // the load.
    guard.Reset();
    try {
      // Only archive exceptions are caught. A failed allocation or a length error caused by a
      // damaged count would escape and fail the test.
      Load<TemplateCollection>(std::vector<std::uint8_t>(damaged.begin(), damaged.end()));
    } catch (const CArchiveException&) {
    }
    ASSERT_LE(guard.Largest(), KveTest::AllocationLimit(damaged.size())) << i;
  }
  for (const auto& damaged : KveTest::CountsAtEveryOffset(std::string(good.begin(), good.end()))) {
    guard.Reset();
    try {
      Load<TemplateCollection>(std::vector<std::uint8_t>(damaged.begin(), damaged.end()));
    } catch (const CArchiveException&) {
    }
    ASSERT_LE(guard.Largest(), KveTest::AllocationLimit(damaged.size()));
  }
}

// The object is taken by value because Store needs one it may modify. It should hold non-empty
// lists or data, so that the damage also reaches nested counts and lengths.
template <class T>
void FeedDamagedCopies(T good, std::uint32_t seed) {
  const auto bytes = Store(good);
  const std::string text(bytes.begin(), bytes.end());
  KveTest::Mutator mutator(seed);
  KveTest::AllocationGuard guard;
  // ASSERT_LE returns from the enclosing function, here the lambda, which therefore has to return
  // void. A failure is recorded, but the loops below go on with the next copy.
  auto load = [&](const std::string& damaged) {
    guard.Reset();
    try {
      Load<T>(std::vector<std::uint8_t>(damaged.begin(), damaged.end()));
    } catch (const CArchiveException&) {
    }
    ASSERT_LE(guard.Largest(), KveTest::AllocationLimit(damaged.size()));
  };
  for (int i = 0; i < 1500; ++i) load(mutator.Mutate(text));
  for (const auto& damaged : KveTest::CountsAtEveryOffset(text)) load(damaged);
}

TEST(EventDefinitions, EveryArchiveFormSurvivesDamage) {
  TemplateClassCollection classes;
  classes.Classes.resize(2);
  classes.Classes[1].Symbol.SetData("abcdef", 6);
  FeedDamagedCopies(classes, 1061);
  CFireDefCollection fire;
  fire.Definitions.resize(3);
  FeedDamagedCopies(fire, 2101);
  CSymbol symbol;
  symbol.SetData("0123456789", 10);
  FeedDamagedCopies(symbol, 2102);
}

TEST(EventSymbol, LoadAndSaveFiles) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "symbols";
  std::filesystem::create_directories(dir);
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the first load. The third one is created with no content.
  std::ofstream(dir / "symbol.ico", std::ios::binary) << "ICON";
  std::ofstream(dir / "drawing.pro", std::ios::binary) << "PRO";
  std::ofstream(dir / "empty.ico", std::ios::binary);
  CSymbol s;
  // The extension is compared without regard to case. Kind follows the file: 1 for .ico and 2 for
  // .pro, while a file refused for its extension leaves it at 0.
  EXPECT_TRUE(s.LoadFromFile((dir / "symbol.ico").string(), "iCo"));
  EXPECT_EQ(s.Kind, 1);
  EXPECT_EQ(s.Name, "symbol.ico");
  CSymbol p;
  EXPECT_FALSE(p.LoadFromFile((dir / "drawing.pro").string(), "ICO"));
  EXPECT_EQ(p.Kind, 0);
  EXPECT_TRUE(p.LoadFromFile((dir / "drawing.pro").string(), ""));
  EXPECT_EQ(p.Kind, 2);
  CSymbol m;
  m.SetData("ab", 2);
  // A missing file still sets the name but keeps the old data. An empty file, tried next, clears
  // both, and the save after it then has nothing to write and creates no file.
  EXPECT_FALSE(m.LoadFromFile((dir / "missing.ico").string(), ""));
  EXPECT_EQ(m.Name, "missing.ico");
  EXPECT_EQ(m.Data.size(), 2u);
  EXPECT_FALSE(m.LoadFromFile((dir / "empty.ico").string(), ""));
  EXPECT_TRUE(m.Name.empty());
  EXPECT_TRUE(m.Data.empty());
  EXPECT_FALSE(m.SaveToFile((dir / "none.ico").string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "none.ico"));
  EXPECT_TRUE(s.SaveToFile((dir / "copy.ico").string()));
  CSymbol copy;
  EXPECT_TRUE(copy.LoadFromFile((dir / "copy.ico").string(), "ICO"));
  EXPECT_EQ(copy.Data, s.Data);
  auto bytes = Store(s);
  bytes[0] = 9;
  EXPECT_THROW(Load<CSymbol>(bytes), CBadSchemaException);
}

}  // namespace
