// The online output list: cycle divider, settings, copies and reloads, and
// the composed record text (ASCII and JSON).
#include <gtest/gtest.h>

#include "core/CKVERegistry.h"
#include "core/tests/SettingsTestFolder.h"
#include "layout/ItemCatalogue.h"
#include "online/CRynexOutputList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "layout/LayoutFolders.h"
#include "online/OutputJson.h"

#include <json/json.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

// The layout takes ownership and Items is rebuilt at once, so the new item can be reached through
// output.Items. The returned reference stays good while the layout keeps the item, because the
// item lives on the heap and later additions do not move it.
CRynexItem& AddItem(CRynexEncode& output, int id, const std::string& value) {
  auto item = std::make_unique<CRynexItem>(id);
  item->valueText = value;
  // Taken before the move, since item is null afterwards.
  CRynexItem& ref = *item;
  output.Layout.AddItem(std::move(item));
  output.RebuildItems();
  return ref;
}

// Each call advances the divider's state in the output, so consecutive sequences in a test
// continue from one another unless Reset or a restart comes between them.
std::vector<bool> SkipSequence(CRynexEncode& output, int calls) {
  std::vector<bool> skips;
  for (int i = 0; i < calls; ++i) skips.push_back(output.SkipThisCycle(false));
  return skips;
}

}  // namespace

TEST(OutputList, CycleDivider) {
  CRynexEncode output;
  output.Layout.header.output.systemUpdates = {2};
  EXPECT_EQ(SkipSequence(output, 4), (std::vector<bool>{false, true, false, true}));
  output.Layout.header.output.systemUpdates = {3};
  // Reset begins a new count, so the next call is the first of its cycle and produces a record.
  // The divider is set again before counting goes on.
  output.Reset();
  output.Layout.header.output.systemUpdates = {3};
  EXPECT_EQ(SkipSequence(output, 2), (std::vector<bool>{false, true}));
  EXPECT_FALSE(output.SkipThisCycle(true)) << "a restart produces the cycle";
  // The restart call counts as the first of three, so two skips follow and the next call produces.
  // Had the restart not moved the count, the produced record would have come earlier in this
  // sequence.
  EXPECT_EQ(SkipSequence(output, 3), (std::vector<bool>{true, true, false}));

  // A divider of zero or less switches the output off, and even a restart does not force a record.
  // The first entry decides: the 5 behind -2 does not bring the output back. With no entry at all,
  // every cycle is produced.
  output.Layout.header.output.systemUpdates = {0};
  EXPECT_EQ(SkipSequence(output, 3), (std::vector<bool>{true, true, true}));
  output.Layout.header.output.systemUpdates = {-2, 5};
  EXPECT_TRUE(output.SkipThisCycle(true));
  output.Layout.header.output.systemUpdates.clear();
  EXPECT_EQ(SkipSequence(output, 3), (std::vector<bool>{false, false, false}));
}

TEST(OutputList, AddRemoveSwapAndBadIndexes) {
  CRynexOutputList list;
  // Counter serves as a tag to follow each output: 0,1,2 becomes 2,1,0 after the swap, and
  // removing index 1 leaves 2,0.
  for (int i = 0; i < 3; ++i) list.AddEncode()->Counter = i;
  list.SwapOutputs(0, 2);
  EXPECT_EQ(list.GetAt(0)->Counter, 2);
  list.RemoveEncode(1);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list.GetAt(1)->Counter, 0);
  // With two outputs left, index 2 is just past the end. Bad indexes throw instead of being
  // ignored, for removal and swap alike.
  EXPECT_THROW(list.RemoveEncode(2), std::invalid_argument);
  EXPECT_THROW(list.RemoveEncode(-1), std::invalid_argument);
  EXPECT_THROW(list.SwapOutputs(0, 5), std::invalid_argument);
  list.RemoveAll();
  EXPECT_EQ(list.GetSize(), 0);
}

TEST(OutputList, CopyPointsIntoItsOwnLayout) {
  // Held on the heap so that it can be destroyed before the copy is examined; a pointer still
  // aimed at the source's items would then dangle.
  auto source = std::make_unique<CRynexOutputList>();
  CRynexEncode& first = *source->AddEncode();
  AddItem(first, 24, "a");
  auto group = std::make_unique<CRynexItem>(49);
  group->AddSubItem(std::make_unique<CRynexItem>(50)).valueText = "b";
  group->AddSubItem(std::make_unique<CRynexItem>(51)).valueText = "c";
  first.Layout.AddItem(std::move(group));
  first.RebuildItems();
  first.Counter = 7;
  first.CycleCounter = 1;
  first.EvalFlags = 0x10;
  ASSERT_EQ(first.Items.size(), 3u) << "a group lists its sub-items, not itself";

  CRynexOutputList copy;
  copy.CopyFrom(*source);
  // Copying a list onto itself must leave its outputs intact, which a plain clear-then-copy would
  // not do.
  copy.CopyFrom(copy);
  source.reset();
  ASSERT_EQ(copy.GetSize(), 1);
  const CRynexEncode& out = *copy.GetAt(0);
  ASSERT_EQ(out.Items.size(), 3u);
  // Items holds bare pointers to items that the layout owns. The addresses are compared, not just
  // the texts, because equal texts could also come from another layout's items. Index 2 is the
  // group's second sub-item: one plain item, then "b", then "c".
  EXPECT_EQ(out.Items[0], out.Layout.items[0].get());
  EXPECT_EQ(out.Items[2], out.Layout.items[1]->subItems[1].get());
  EXPECT_EQ(out.Items[2]->valueText, "c");
  // The running state travels with the layout, so a copied output carries on at the same count.
  EXPECT_EQ(out.Counter, 7);
  EXPECT_EQ(out.CycleCounter, 1);
  EXPECT_EQ(out.EvalFlags, 0x10u);
}

TEST(OutputList, SettingsKeepFileNamesAndQuotedPaths) {
  KveTest::ScopedSettingsFolder folder;
  Kve::CKVERegistry settings("OnlineOutputs", 2, 1);
  CRynexOutputList list;
  list.AddEncode()->Layout.header.filePath = "C:\\X\\Y\\b.xml";
  list.AddEncode()->Layout.header.filePath = "plain.xml";
  list.SaveToSettings(settings);
  std::string text;
  ASSERT_TRUE(settings.ReadString("Msg_00", text));
  // The folder is dropped on saving, and backslashes count as separators on this platform too.
  EXPECT_EQ(text, "b.xml");
  std::int32_t count = 0;
  ASSERT_TRUE(settings.ReadInt("Msg Count", count));
  EXPECT_EQ(count, 2);

  // Six covers Msg_00 to Msg_05. Msg_00 still holds the "b.xml" saved above, while Msg_01 is
  // overwritten next.
  settings.WriteInt("Msg Count", 6);
  // A quoted entry is a full path that ends at the closing quote; the text after it is ignored.
  settings.WriteString("Msg_01", "\"/abs/where/c.xml\" tail");
  // Msg_02 is absent: skipped; Msg_03 is a bare name; Msg_04 and Msg_05
  // were written on Windows.
  settings.WriteString("Msg_03", "d.xml");
  settings.WriteString("Msg_04", "Sub\\e.xml");
  settings.WriteString("Msg_05", "\"\\abs\\there\\f.xml\"");
  CRynexOutputList loaded;
  CRynexXml any;
  loaded.LoadFromSettings(settings, 1, any.Project());
  // Six stated entries less the absent Msg_02 give five. Later entries move up, so Msg_04 is found
  // at index 3 and Msg_05 at index 4.
  ASSERT_EQ(loaded.GetSize(), 5);
  EXPECT_EQ(loaded.GetAt(1)->Layout.header.GetFilePath(), "/abs/where/c.xml");
  EXPECT_EQ(loaded.GetAt(4)->Layout.header.GetFilePath(), "/abs/there/f.xml");
  const std::string layouts = GetLayoutFolder(1, any.Project());
  // An empty folder name would turn the expected paths below into paths at the root.
  ASSERT_FALSE(layouts.empty());
  EXPECT_EQ(loaded.GetAt(0)->Layout.header.GetFilePath(), layouts + "/b.xml")
      << "a bare name lies in the layout kind's folder";
  EXPECT_EQ(loaded.GetAt(3)->Layout.header.GetFilePath(), layouts + "/Sub/e.xml");
}

namespace {

// Counts the store look-ups of message values; far more than the store
// holds is the fault, so it stops the read instead of waiting it out.
struct CountingSettings : Kve::CKVERegistry {
  using CKVERegistry::CKVERegistry;
  // The count rises before the call is passed on, so look-ups that find nothing are counted as
  // well.
  int ReadString(const std::string& name, std::string& value) override {
    if (++reads > 1000) throw std::runtime_error("a look-up per stated count: " + name);
    return CKVERegistry::ReadString(name, value);
  }
  int reads = 0;
};

}  // namespace

TEST(OutputList, ADamagedCountLooksUpOnlyTheStoredEntries) {
  KveTest::ScopedSettingsFolder folder;
  CountingSettings settings("OnlineOutputs", 2, 1);
  settings.WriteInt("Msg Count", 2000000000);
  // Index names are padded to two digits and grow when needed: 7 is looked up as "Msg_07", 100 as
  // "Msg_100". Three of these six names therefore match an index.
  for (const char* name : {"Msg_00", "Msg_01", "Msg_100", "Msg_7", "Msg_x", "Msg_-1"})
    settings.WriteString(name, std::string(name) + ".xml");
  CRynexOutputList loaded;
  CRynexXml any;
  loaded.LoadFromSettings(settings, 1, any.Project());
  // "Msg_7" and the others are no names a look-up of an index matches.
  ASSERT_EQ(loaded.GetSize(), 3);
  // One read per matching entry, however large the stated count is.
  EXPECT_EQ(settings.reads, 3);
  // Index 100 comes third, after 0 and 1; the gaps between them add no outputs.
  EXPECT_EQ(std::filesystem::path(loaded.GetAt(2)->Layout.header.GetFilePath()).filename(), "Msg_100.xml");

  // A count below what is stored reads only the count, in index order.
  settings.WriteInt("Msg Count", 2);
  // Loading into a filled list replaces its outputs: the size becomes 2, not 5.
  loaded.LoadFromSettings(settings, 1, any.Project());
  ASSERT_EQ(loaded.GetSize(), 2);
  EXPECT_EQ(std::filesystem::path(loaded.GetAt(1)->Layout.header.GetFilePath()).filename(), "Msg_01.xml");
}

TEST(OutputList, ReloadDropsOutputsWhoseFileIsGone) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("kve_reload_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  CRynexOutputList list;
  for (int i = 0; i < 3; ++i) {
    CRynexXml layout;
    layout.header.kind = LayoutKindDriver;
    // Each file gets its own item id, 24 to 26, so that a reloaded layout shows which file it came
    // from.
    layout.AddItem(std::make_unique<CRynexItem>(24 + i));
    const std::string path = (dir / ("l" + std::to_string(i) + ".xml")).string();
    ASSERT_TRUE(layout.Save(path));
    CRynexEncode& output = *list.AddEncode();
    // The output is given the path but no items, so any item found after the reload was read from
    // the file.
    output.Layout.header.filePath = path;
    output.Counter = 10 + i;
  }
  std::filesystem::remove(dir / "l1.xml");
  list.ReloadLayouts();
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list.GetAt(0)->Counter, 10);
  // Counter 12 and item 26 both belong to the third output: it moved to index 1 with its own state
  // and its own file.
  EXPECT_EQ(list.GetAt(1)->Counter, 12);
  ASSERT_EQ(list.GetAt(1)->Layout.GetItemCount(), 1);
  EXPECT_EQ(list.GetAt(1)->Layout.GetItem(0)->itemId, 26);
  EXPECT_TRUE(list.GetAt(1)->Items.empty()) << "fields wait for the next resolution";
  std::filesystem::remove_all(dir);
}

namespace {

// XOR of all bytes as two upper-case hex digits after a star: "X" is 0x58 and gives "*58". The
// caller leaves out the leading "$". The loop reads unsigned char because a negative char would be
// sign-extended and spoil the digits for bytes above 0x7F.
std::string NmeaChecksum(const std::string& body) {
  unsigned x = 0;
  for (unsigned char c : body) x ^= c;
  char text[8];
  std::snprintf(text, sizeof text, "*%02X", x);
  return text;
}

}  // namespace

TEST(OutputText, DelimitersHiddenItemsChecksumAndTerminator) {
  CRynexEncode output;
  // A reference into the output's own layout, so each later change applies to the next
  // GetOutputText call.
  CQOutput& settings = output.Layout.header.output;
  settings.prefix = "$GP";
  settings.delimiter = ",";
  settings.terminator = 1;
  AddItem(output, 24, "1");
  AddItem(output, 25, "2");
  AddItem(output, 26, "3");
  AddItem(output, 27, "4");
  output.Items[3]->flags |= CRynexItem::FlagHidden;  // hidden after the last visible
  output.Items[1]->flags |= CRynexItem::FlagHidden;
  // Hidden items take their delimiter with them: "2" leaves no empty field and "4" leaves no
  // trailing comma.
  EXPECT_EQ(output.GetOutputText(), "$GP1,3\r\n");

  settings.checksumKind = 1;
  // The sum covers what stands between "$" and the star; the terminator follows it.
  EXPECT_EQ(output.GetOutputText(), "$GP1,3" + NmeaChecksum("GP1,3") + "\r\n");

  for (CRynexItem* item : output.Items) item->flags |= CRynexItem::FlagHidden;
  settings.prefix = "$X";
  // A prefix alone still counts as a record and gets its checksum.
  EXPECT_EQ(output.GetOutputText(), "$X" + NmeaChecksum("X") + "\r\n");
  settings.prefix.clear();
  EXPECT_EQ(output.GetOutputText(), "\r\n") << "an empty record gets no checksum";
  settings.terminator = 4;
  EXPECT_EQ(output.GetOutputText(), "\x03");
  settings.outputType = 7;
  settings.prefix = "P";
  EXPECT_EQ(output.GetOutputText(), "\x03") << "unknown record formats give only the terminator";
}

// Texts of the layout's 8-bit set reach files and datagrams as UTF-8,
// under the checksum of the bytes sent; bytes a binary text gives by their
// codes stay bytes.
TEST(OutputText, TypedTextsBecomeUtf8AndCodedBytesStay) {
  // The id is searched by its flag, so the test does not depend on where the catalogue places free
  // text.
  int freeTextId = -1;
  for (int id = 0; id < kItemCatalogueEnd && freeTextId < 0; ++id)
    if (GetItemTypeFlags(id) & ItemFlag::Comment) freeTextId = id;
  ASSERT_GE(freeTextId, 0);
  CRynexEncode output;
  CQOutput& settings = output.Layout.header.output;
  // The byte B0 occurs twice on purpose: in this typed prefix it becomes C2 B0, in the coded item
  // below it stays one byte.
  settings.prefix = "$\xB0,";
  settings.delimiter = ",";
  settings.terminator = 1;
  settings.checksumKind = 1;
  AddItem(output, 24, "x\xE9");
  CRynexItem& coded = AddItem(output, freeTextId, "\xFF\xB0");
  coded.property.textFormat = std::make_unique<CRynexTextFormat>();
  // Text format kind 3 marks the value as bytes given by their codes. FF cannot occur in valid
  // UTF-8, so a conversion would show.
  coded.property.textFormat->type = 3;
  EXPECT_EQ(output.GetOutputText(), "$\xC2\xB0,x\xC3\xA9,\xFF\xB0" + NmeaChecksum("\xC2\xB0,x\xC3\xA9,\xFF\xB0") + "\r\n");
}

TEST(OutputText, FreeTextTakesNoDelimiters) {
  int freeTextId = -1;
  for (int id = 0; id < kItemCatalogueEnd && freeTextId < 0; ++id)
    if (GetItemTypeFlags(id) & ItemFlag::Comment) freeTextId = id;
  ASSERT_GE(freeTextId, 0);
  CRynexEncode output;
  output.Layout.header.output.delimiter = ";";
  output.Layout.header.output.terminator = 0;
  AddItem(output, 24, "a");
  CRynexItem& text = AddItem(output, freeTextId, "FREE");
  AddItem(output, 25, "b");
  AddItem(output, 26, "c");
  EXPECT_EQ(output.GetOutputText(), "a;FREE;b;c") << "only text format kind 4 drops delimiters";
  text.property.textFormat = std::make_unique<CRynexTextFormat>();
  text.property.textFormat->type = 4;
  // The delimiters on both sides of the free text are gone, while the one between "b" and "c"
  // remains.
  EXPECT_EQ(output.GetOutputText(), "aFREEb;c");
}

TEST(OutputText, JsonGroupsTypesAndTerminatorOnly) {
  CRynexEncode output;
  CQOutput& settings = output.Layout.header.output;
  settings.outputType = 1;
  settings.prefix = "$";
  settings.delimiter = ",";
  settings.checksumKind = 1;
  settings.terminator = 3;
  CRynexItem& real = AddItem(output, 50, "12.30");
  real.property.valueKind = 1;
  CRynexItem& whole = AddItem(output, 51, "42");
  whole.property.valueKind = 0;
  CRynexItem& flag = AddItem(output, 52, "TRUE");
  flag.property.valueKind = 5;
  CRynexItem& bad = AddItem(output, 53, "n/a");
  // The text is no number although the kind asks for a whole one; it is expected to come out as a
  // string, not to be lost.
  bad.property.valueKind = 0;
  AddItem(output, 24, "x");
  CRynexItem& left = AddItem(output, 25, "gone");
  // Flag 0x4 keeps an item out of the JSON record.
  left.flags |= 0x4;
  // Groups are looked up by the item's address. A dot opens a nested object, here "My Ship" inside
  // "Vessel", and items without a group go to "Misc".
  output.JsonGroups[&real] = "Vessel.My Ship";
  output.JsonGroups[&whole] = "Vessel.My Ship";
  output.JsonGroups[&flag] = "Top Level";
  output.JsonGroups[&bad] = "Top Level";

  const std::string text = output.GetOutputText();
  ASSERT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('$'), std::string::npos);
  Json::Value root;
  std::string errors;
  Json::CharReaderBuilder reader;
  std::unique_ptr<Json::CharReader> parse(reader.newCharReader());
  // The last character is the newline terminator and is left out of the parsed range.
  ASSERT_TRUE(parse->parse(text.data(), text.data() + text.size() - 1, &root, &errors)) << errors;
  // Builds the expected member name as the record does, with underscores for spaces. The group
  // "Top Level" changes in the same way, but "My Ship" after the dot keeps its space.
  auto key = [](int id) {
    std::string k = GetItemName(id, true);
    for (char& c : k)
      if (c == ' ') c = '_';
    return k;
  };
  const Json::Value& ship = root["Vessel"]["My Ship"];
  ASSERT_TRUE(ship.isObject()) << text;
  EXPECT_TRUE(ship[key(50)].isDouble());
  EXPECT_DOUBLE_EQ(ship[key(50)].asDouble(), 12.3);
  EXPECT_TRUE(ship[key(51)].isInt());
  EXPECT_EQ(ship[key(51)].asInt(), 42);
  EXPECT_TRUE(root["Top_Level"][key(52)].asBool());
  EXPECT_EQ(root["Top_Level"][key(53)].asString(), "n/a");
  EXPECT_EQ(root["Misc"][key(24)].asString(), "x");
  EXPECT_FALSE(root["Misc"].isMember(key(25)));

  for (CRynexItem* item : output.Items) item->flags |= CRynexItem::FlagHidden | 0x4;
  // The exact match shows that prefix and checksum stay out of JSON, and that a record without
  // items is still a valid object.
  EXPECT_EQ(output.GetOutputText(), "{}\n");
}

TEST(OutputText, ItemCategories) {
  // The ids include both sides of a boundary, such as 113 and 114 or 772 and 773. Ids without a
  // category, negative ones included, give an empty text.
  const std::pair<int, const char*> cases[] = {
      {0, "Controller"}, {9, "Storage"}, {22, ""}, {75, "Tovra"}, {113, ""}, {114, "Fix Info"},
      {190, ""},         {636, "Touchdown"}, {772, "YWD"}, {773, ""}, {-1, ""}};
  for (const auto& [id, name] : cases) EXPECT_EQ(GetItemCategory(id), name) << id;
}

// The systems of sensor items are checked against the definitions: an
// unknown system or one of a type the item cannot read is cleared, a
// layback item takes its range and bearing observations and their nodes.
TEST(OutputList, ValidateItemSystemsChecksTypesAndFillsLaybackItems) {
  CSysDefList systems;
  auto addSystem = [&](std::int32_t id, std::int32_t type) {
    sSysDef system{};
    system.nSystemId = id;
    system.nSystemType = type;
    systems.Append(system);
  };
  addSystem(5, 24);  // layback
  addSystem(6, 3);   // motion sensor
  CObsDefList observations;
  auto addObservation = [&](std::int32_t id, std::int32_t system, std::int32_t type, std::int32_t from, std::int32_t to) {
    sObsDef observation{};
    observation.nObsId = id;
    observation.nSystemId = system;
    observation.nObsType = type;
    observation.nFromNodeId = from;
    observation.nToNodeId = to;
    observations.Append(observation);
  };
  addObservation(50, 5, 97, 40001, 40002);
  addObservation(51, 5, 11, 0, 0);
  addObservation(60, 6, 97, 40003, 40004);  // another system's range
  CHdrList headers;
  CObjDefList objects;
  CNodeDefList nodes;
  CAdjDefList adjustments;
  CAnchorDefList anchors;
  CEsDtmDefList echosounders;
  CRynexOutputList list;
  // The definition lists are declared before the output list and so outlive it.
  list.SetDefinitions(headers, objects, systems, observations, nodes, adjustments, anchors, echosounders);
  CRynexEncode& output = *list.AddEncode();
  struct Case {
    int itemId;
    std::int32_t system;
    std::int32_t expected;
  };
  // Item 297 accepts the layback system and item 266 the motion sensor; swapped, both are cleared
  // to 0. System 9 is not defined, so it is cleared as well, and item 70 keeps its system.
  const Case cases[] = {{297, 5, 5}, {266, 6, 6}, {266, 5, 0}, {297, 6, 0}, {166, 9, 0}, {70, 6, 6}};
  for (const Case& c : cases) {
    auto item = std::make_unique<CRynexItem>(c.itemId);
    item->sourceIds[CRynexItem::SlotSystem1] = c.system;
    output.Layout.AddItem(std::move(item));
  }
  list.ValidateItemSystems();
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(output.Layout.items[i]->sourceIds[CRynexItem::SlotSystem1], cases[i].expected) << i;
  const CRynexItem& layback = *output.Layout.items[0];
  EXPECT_EQ(layback.sourceIds[CRynexItem::SlotObservation1], 50);
  EXPECT_EQ(layback.sourceIds[CRynexItem::SlotObservation2], 51);
  // The nodes come from range observation 50, not from bearing 51, whose node ids are 0.
  // Observation 60 has the same type but belongs to system 6, so it must not be picked.
  EXPECT_EQ(layback.sourceIds[CRynexItem::SlotNode1], 40001);
  EXPECT_EQ(layback.sourceIds[CRynexItem::SlotNode2], 40002);
  // No adjustments are defined here, and both slots read -1, not 0.
  EXPECT_EQ(layback.sourceIds[CRynexItem::SlotAdjustment1], -1);
  EXPECT_EQ(layback.sourceIds[CRynexItem::SlotAdjustment2], -1);
}
