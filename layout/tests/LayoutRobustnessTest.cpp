// Layouts written and read back by their own reader, and crafted files that
// used to lose rules or items quietly, overflow, stall or refuse without a
// reason.

#include "layout/CRynexXml.h"
#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTranslator.h"
#include "layout/ItemCatalogue.h"
#include "layout/tests/LayoutFileFixture.h"
#include "core/MessageNotifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class LayoutRobustness : public LayoutFileFixture
{
protected:
    LayoutRobustness() : LayoutFileFixture("kve_layout_robust_") {}
    // An export layout file around the given items.
    static std::string LayoutFile(const std::string& items, const std::string& mode = "Export")
    {
        return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<tbl_Generic><Layout Name=\"t\">"
               "<Header Mode=\"" +
               mode + "\"><Output Prefix=\"$\"/></Header><Items>" + items + "</Items></Layout></tbl_Generic>\r\n";
    }
    bool MessageNames(const std::string& path, const std::string& what) const
    {
        for (const std::string& m : messages_)
            if (m.find(path) != std::string::npos && m.find(what) != std::string::npos)
                return true;
        return false;
    }
};

std::vector<std::pair<std::string, std::string>> RulesOf(const CRynexItem& item)
{
    std::vector<std::pair<std::string, std::string>> rules;
    for (const auto& rule : item.property.translator->Rules())
        rules.emplace_back(rule.input, rule.output);
    return rules;
}

} // namespace

TEST_F(LayoutRobustness, TranslatorRulesAfterAnEmptyRuleAreRead)
{
    CRynexXml layout;
    layout.header.kind = LayoutKindExport;
    auto item = std::make_unique<CRynexItem>(70);
    item->property.AddTranslation("1", "A");
    item->property.translator->AddRuleFields(0, "", "", -1, -1);
    item->property.AddTranslation("2", "B");
    layout.AddItem(std::move(item));
    ASSERT_TRUE(layout.Save(Path("rules.xml")));
    ASSERT_NE(Read(Path("rules.xml")).find("TranslatorCount=\"3\""), std::string::npos);

    CRynexXml back;
    ASSERT_TRUE(back.Load(Path("rules.xml"), LayoutKindExport));
    using Rules = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(RulesOf(*back.GetItem(0)), (Rules{{"1", "A"}, {"2", "B"}})) << "only the empty rule is skipped";

    // A count far above the rules present: numbered rules are read in order
    // of their numbers, those at or above the count are not, and the read
    // does not walk two billion numbers.
    Write(Path("sparse.xml"),
          LayoutFile("<Item Id=\"Counter\" TranslatorCount=\"2147483647\" TranslatorInput2000000000=\"z\" "
                     "TranslatorOutput2000000000=\"Z\" TranslatorOutput7=\"seven\" TranslatorInput0=\"a\" "
                     "TranslatorOutput0=\"A\" TranslatorInput07=\"not a number\"/>"
                     "<Item Id=\"Counter\" TranslatorCount=\"1\" TranslatorInput0=\"a\" TranslatorInput1=\"b\"/>"));
    ASSERT_TRUE(back.Load(Path("sparse.xml"), LayoutKindExport));
    EXPECT_EQ(RulesOf(*back.GetItem(0)), (Rules{{"a", "A"}, {"", "seven"}, {"z", "Z"}}));
    EXPECT_EQ(RulesOf(*back.GetItem(1)), (Rules{{"a", ""}}));
}

TEST_F(LayoutRobustness, CategoryEndsFollowTheCatalogue)
{
    // Headings end at the separator that closes their category, group items
    // at themselves, everything else has no end.
    const std::set<int> groups = {49,  57,  83,  154, 166, 179, 203, 241, 266, 282, 297, 307, 332, 343,
                                  406, 441, 467, 490, 500, 522, 557, 583, 611, 639, 663, 708, 720};
    const std::pair<int, int> headings[] = {{0, 22},    {23, 33},   {34, 48},   {67, 82},
                                            {103, 113}, {114, 125}, {126, 138}, {139, 148},
                                            {149, 153}, {683, 688}, {689, 707}};
    std::map<int, int> expected;
    for (int group : groups)
        expected[group] = group;
    for (auto [start, end] : headings)
        expected[start] = end;
    for (int id = -2; id <= 775; ++id)
        EXPECT_EQ(GetItemCategoryEnd(id), expected.count(id) ? expected[id] : -1) << id;
}

TEST_F(LayoutRobustness, GroupItemsAreCountedAndCollectedByTheirOwnId)
{
    CRynex layout;
    for (int id : {35, 48, 49, 50, 51, 49, 56, 57})
        layout.AddItem(std::make_unique<CRynexItem>(id));
    std::vector<CRynexItem*> list;
    EXPECT_EQ(layout.CollectItemsOfGroup(49, list), 2);
    for (const CRynexItem* item : list)
        EXPECT_EQ(item->itemId, 49);
    EXPECT_EQ(layout.CountItems(49), 2);
    EXPECT_EQ(layout.CollectItemsOfGroup(57, list), 1);
    EXPECT_EQ(layout.CountItems(57), 1);
    // A heading still covers its category, up to its separator.
    EXPECT_EQ(layout.CollectItemsOfGroup(34, list), 2);
    EXPECT_EQ(layout.CountItems(34), 1);
}

TEST_F(LayoutRobustness, UidsStayPositiveAndUniqueAtTheLargestUid)
{
    Write(Path("maxuid.xml"), LayoutFile("<Item Id=\"Counter\" uid=\"2147483647\"/><Item Id=\"Counter\"/>"
                                         "<Item Id=\"Counter\" uid=\"1\"/><Item Id=\"Counter\"/>"
                                         "<Item Id=\"System Position\"><SubItem Id=\"Position Latitude\"/>"
                                         "<SubItem Id=\"Position Height\" uid=\"2147483647\"/></Item>"));
    CRynexXml layout;
    ASSERT_TRUE(layout.Load(Path("maxuid.xml"), LayoutKindExport));
    std::set<std::int32_t> uids;
    int count = 0;
    for (const auto& item : layout.items)
    {
        uids.insert(item->uid);
        ++count;
        for (const auto& sub : item->subItems)
            uids.insert(sub->uid), ++count;
    }
    EXPECT_EQ(static_cast<int>(uids.size()), count) << "unique";
    EXPECT_GT(*uids.begin(), 0) << "positive";
    EXPECT_EQ(layout.GetItem(0)->uid, INT_MAX) << "the first holder keeps its uid";

    // They survive a save and a second read unchanged.
    ASSERT_TRUE(layout.Save(Path("again.xml")));
    CRynexXml back;
    ASSERT_TRUE(back.Load(Path("again.xml"), LayoutKindExport));
    for (int i = 0; i < layout.GetItemCount(); ++i)
        EXPECT_EQ(back.GetItem(i)->uid, layout.GetItem(i)->uid) << i;

    // New items of the editor go on finding free uids.
    CRynex editor;
    auto top = std::make_unique<CRynexItem>(70);
    top->uid = INT_MAX;
    editor.AddItem(std::move(top));
    std::set<std::int32_t> handedOut;
    for (int i = 0; i < 5; ++i)
    {
        auto item = std::make_unique<CRynexItem>(70);
        item->uid = editor.NextItemUid();
        EXPECT_GT(item->uid, 0);
        EXPECT_TRUE(handedOut.insert(item->uid).second);
        editor.AddItem(std::move(item));
    }
}

TEST_F(LayoutRobustness, PrefixEscapesRoundTripInBothDirections)
{
    CQOutput output;
    const std::string bytes = std::string("\x01\x02\x03\x04\r\n\t") + "\\SOH\\\\CRx\\LFa\\TA";
    output.prefix = bytes;
    const std::string shown = output.GetPrefixDisplayText();
    EXPECT_EQ(shown, "\\SOH\\STX\\ETX\\EOT\\CR\\LF\\TAB\\SOH\\\\CRx\\LFa\\TA");
    output.SetPrefixFromDisplayText("\\\\SOHLF\\S\\SOHOH\\TAB\\TA");
    EXPECT_EQ(output.prefix, "\\\x01LF\\S\x01OH\t\\TA");

    // Both directions take time in proportion to the prefix length: sixteen
    // times the escapes take about sixteen times as long, where replacing
    // them in place took 256 times as long. The bound sits far from both,
    // and the time counted is this thread's own processor time, which a
    // loaded machine does not stretch as it stretches the wall clock. (The
    // time itself is measured by the prefix benchmark.)
    const auto threadSeconds = [] {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    auto fastest = [&output, &threadSeconds](int escapes) {
        std::string text;
        for (int i = 0; i < escapes; ++i)
            text += "\\CR";
        double best = 1e300;
        for (int run = 0; run < 5; ++run)
        {
            const double start = threadSeconds();
            output.SetPrefixFromDisplayText(text);
            const std::string shown = output.GetPrefixDisplayText();
            best = std::min(best, threadSeconds() - start);
            EXPECT_EQ(output.prefix, std::string(static_cast<std::size_t>(escapes), '\r'));
            EXPECT_EQ(shown, text);
        }
        return best;
    };
    const double small = fastest(16 * 1024);
    const double large = fastest(256 * 1024);
    EXPECT_LT(large, 80 * small) << small << " s for 16 k escapes, " << large << " s for 256 k";
}

TEST_F(LayoutRobustness, CraftedLayoutsLoadWithAMessageOrASoundResult)
{
    // Items nested far below the reader's depth limit.
    std::string deep = "<Item Id=\"Counter\">";
    for (int i = 0; i < 20000; ++i)
        deep += "<SubItem Id=\"Counter\">";
    for (int i = 0; i < 20000; ++i)
        deep += "</SubItem>";
    deep += "</Item>";
    Write(Path("deep.xml"), LayoutFile(deep));
    CRynexXml layout;
    EXPECT_TRUE(layout.Load(Path("deep.xml"), LayoutKindExport));
    ASSERT_EQ(layout.GetItemCount(), 1);
    EXPECT_LT(layout.GetItem(0)->subItems.size(), 200u);
    EXPECT_TRUE(MessageNames(Path("deep.xml"), "deeper")) << (messages_.empty() ? "" : messages_.back());

    // An unknown kind of layout, and a layout without any kind.
    messages_.clear();
    Write(Path("mode.xml"), LayoutFile("<Item Id=\"Counter\"/>", "Dashboard"));
    EXPECT_FALSE(layout.Load(Path("mode.xml"), -1));
    EXPECT_TRUE(MessageNames(Path("mode.xml"), "\"Dashboard\""));
    messages_.clear();
    Write(Path("nomode.xml"), "<tbl_Generic><Layout Name=\"x\"><Items/></Layout></tbl_Generic>");
    EXPECT_FALSE(layout.Load(Path("nomode.xml"), LayoutKindExport));
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(MessageNames(Path("nomode.xml"), "kind"));

    // A known kind other than the one asked for says which it is.
    messages_.clear();
    Write(Path("display.xml"), LayoutFile("<Item Id=\"Counter\"/>", "Display"));
    EXPECT_FALSE(layout.Load(Path("display.xml"), LayoutKindExport));
    EXPECT_TRUE(MessageNames(Path("display.xml"), "Display"));
    messages_.clear();
    EXPECT_TRUE(layout.Load(Path("display.xml"), LayoutKindDisplay));
    EXPECT_TRUE(messages_.empty());

    // A prefix of half a million escapes is read and written back.
    std::string prefix;
    for (int i = 0; i < 512 * 1024; ++i)
        prefix += "\\SOH";
    std::string file = LayoutFile("<Item Id=\"Counter\"/>");
    file.replace(file.find("Prefix=\"$\""), 10, "Prefix=\"" + prefix + "\"");
    Write(Path("prefix.xml"), file);
    ASSERT_TRUE(layout.Load(Path("prefix.xml"), LayoutKindExport));
    ASSERT_TRUE(layout.Save(Path("prefix2.xml")));
    EXPECT_EQ(layout.header.output.prefix, std::string(512 * 1024, '\x01'));
    EXPECT_NE(Read(Path("prefix2.xml")).find("Prefix=\"" + prefix + "\""), std::string::npos);
}

TEST(LayoutMasks, ShortAndCharLengthModifiersFormatAsC)
{
    struct Case
    {
        const char* mask;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"%hd", 70000, "4464"},          // (short) 70000
        {"%hd", -1, "-1"},
        {"%hhd", 300, "44"},             // (signed char) 300
        {"%hhd", 200, "-56"},
        {"%hu", -1, "65535"},
        {"%hi m", 65537, "1 m"},
        {"%05hd|%-4hhu|", 258, "00258|2   |"},
        {"%hx", 0x12345, "2345"},
        {"%hhX", 0x1FF, "FF"},
        {"%ho", 8, "10"},
        {"%hf", 1, "#error"},            // no short double
        {"%hhhd", 1, "#error"},
        {"%hld", 1, "#error"},
        {"%lhd", 1, "#error"},
        {"%hn", 1, "#error"},
    };
    for (const Case& c : cases)
    {
        CRynexNrFormat format;
        format.flags |= CRynexNrFormat::FlagInteger;
        format.type = 7;
        format.SetMask(c.mask);
        EXPECT_EQ(format.Format(c.value), c.expected) << c.mask << " " << c.value;
    }
}
