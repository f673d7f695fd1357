#include "layout/CRynexTextFormat.h"
#include "layout/CRynexTranslator.h"
#include "layout/CRynexViewProperty.h"

#include <gtest/gtest.h>

namespace
{
std::string FormatText(int type, const char* mask, const std::string& text)
{
    CRynexTextFormat format;
    format.type = type;
    format.mask = mask;
    std::string out;
    format.Format(out, text);
    return out;
}
} // namespace

TEST(TextFormat, Types)
{
    EXPECT_EQ(FormatText(1, "%d", "as is %s"), "as is %s");
    EXPECT_EQ(FormatText(3, "", "2,65,0"), std::string("\x02" "A\x1F"));
    EXPECT_EQ(FormatText(4, "", "13, 10\t300 -1 x"), std::string("\r\n\x1F"));
    EXPECT_EQ(FormatText(2, "#S-%s", "abc"), "ABC-abc");
    EXPECT_EQ(FormatText(2, "[#s]", "MiXed"), "[mixed]");
    EXPECT_EQ(FormatText(2, "%-6s|", "ab"), "ab    |");
    EXPECT_EQ(FormatText(0, "%5.5s", "abcdefgh"), "abcde");
    EXPECT_EQ(FormatText(2, "100%% %s", "x"), "100% x");
}

TEST(TextFormat, MasksThatCannotBeAppliedGiveError)
{
    for (const char* mask : {"%d", "%s %s", "%n", "%*s", "%p", "%f", "%"})
        EXPECT_EQ(FormatText(2, mask, "abc"), "#error") << mask;
}

TEST(TextFormat, NamesAndChoices)
{
    CRynexTextFormat format;
    format.SetTypeByShortName("LINEFEED");
    EXPECT_EQ(format.type, 4);
    format.SetTypeByShortName("other");
    EXPECT_EQ(format.type, 0);
    std::vector<std::string> names;
    std::vector<int> values;
    GetTextFormatTypeChoices(24, names, values); // a comment item
    EXPECT_EQ(values, (std::vector<int>{1, 3, 4}));
    GetTextFormatTypeChoices(51, names, values);
    EXPECT_EQ(names, (std::vector<std::string>{"Normal Text", "User Defined"}));
}

namespace
{
std::string Translate(const CRynexTranslator& translator, std::string text, int kind = 4,
                      CRynexViewProperty* view = nullptr)
{
    translator.Apply(text, view, kind);
    return text;
}
} // namespace

TEST(Translator, ExactRulesDefaultAndChaining)
{
    CRynexTranslator t;
    t.SetRulesText("0:Idle,1:Recording,*:Unknown");
    EXPECT_EQ(Translate(t, "1"), "Recording");
    EXPECT_EQ(Translate(t, "7"), "Unknown");
    EXPECT_EQ(Translate(t, "0"), "Idle");

    CRynexTranslator chain;
    chain.SetRulesText("1:A,A:B");
    EXPECT_EQ(Translate(chain, "1"), "B");
    EXPECT_EQ(Translate(chain, "2"), "2");
}

TEST(Translator, NumericComparisonsOnlyForNumericKinds)
{
    CRynexTranslator t;
    t.AddRuleFields(1, "10", "LOW", -1, -1);
    t.AddRuleFields(4, "10", "HIGH", -1, -1);
    EXPECT_EQ(Translate(t, "9.99", 1), "LOW");
    EXPECT_EQ(Translate(t, "10", 0), "HIGH");
    EXPECT_EQ(Translate(t, "9.99", 4), "9.99");
    CRynexTranslator notEqual;
    notEqual.AddRuleFields(5, "abc", "NE", -1, -1);
    EXPECT_EQ(Translate(notEqual, "0", 0), "0") << "both read as 0";
    EXPECT_EQ(Translate(notEqual, "1", 0), "NE");
}

TEST(Translator, ColoursAndReplacements)
{
    CRynexViewProperty view;
    CRynexTranslator colourOnly;
    colourOnly.AddRuleFields(0, "2", "*", 2, 0x0000FF);
    EXPECT_EQ(Translate(colourOnly, "2", 0, &view), "2");
    EXPECT_TRUE(view.translatedColourSet);
    EXPECT_EQ(view.translatedRgb, 0x0000FF);
    EXPECT_EQ(Translate(colourOnly, "3", 0, &view), "3");
    EXPECT_FALSE(view.translatedColourSet) << "cleared at the start of every application";
    EXPECT_EQ(view.translatedRgb, 0x0000FF) << "the colours stay until the next rule with colours";

    CRynexTranslator replace;
    replace.AddRuleFields(3, "REPLACE", "ABYC", 4, 0x008000);
    replace.AddRuleFields(0, "REPLACE2", "BYX", -1, -1);
    EXPECT_EQ(replace.Rules()[0].comparison, 0) << "replacement rules never compare";
    EXPECT_EQ(Translate(replace, "BAAB", 4, &view), "BCCB");
    EXPECT_TRUE(view.translatedColourSet);
    EXPECT_EQ(view.translatedS52, 4);
    EXPECT_EQ(Translate(replace, "BYX", 4), "BYX");
}

TEST(Translator, CompactTextAndDescription)
{
    CRynexTranslator t;
    t.SetRulesText("a,b:x,c:y,dangling");
    ASSERT_EQ(t.GetRuleCount(), 2);
    std::int32_t kind = 9, s52 = 0, rgb = 0;
    std::string in, out;
    ASSERT_TRUE(t.GetRule(0, kind, in, out, s52, rgb));
    EXPECT_EQ(in, "a,b");
    EXPECT_EQ(out, "x");
    EXPECT_EQ(s52, -1);
    EXPECT_FALSE(t.GetRule(2, kind, in, out, s52, rgb));
    EXPECT_EQ(t.Describe(), "=a,b:x,=c:y");
    CRynexTranslator copy = t;
    EXPECT_EQ(copy.Describe(), t.Describe());
    EXPECT_EQ(GetTranslatorExpressionName(4, false), "greater or equal");
    EXPECT_EQ(GetTranslatorExpressionName(6, true), "??");
}

TEST(ViewProperty, DefaultsAndTypeNames)
{
    CRynexViewProperty view;
    EXPECT_EQ(view.viewFlags, 0x111);
    EXPECT_EQ(view.GetViewSpecifier(), "#L:\\t#V [#u] [#r][#d]");
    view.SetViewTypeByShortName("ud");
    EXPECT_EQ(view.viewType, 6);
    view.SetViewTypeByShortName("nonsense");
    EXPECT_EQ(view.viewType, 5);
    EXPECT_EQ(GetViewTypeName(3, false), "Label: Value [unit]");
    view.fontSize = 30;
    view.Reset();
    EXPECT_EQ(view.fontSize, 18);
}
