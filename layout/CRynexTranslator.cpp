/*
 * Maps a formatted value text to another text through an ordered rule list, and may hand colours
 * to the item's view. Rules enter through AddRule, which also sets the two flags that let Apply
 * skip numeric comparison or the replacement stage. Apply works in three stages: the matching
 * rules in list order, the default rule if none matched, then search and replace on the result.
 */
#include "layout/CRynexTranslator.h"

#include "layout/CRynexViewProperty.h"
#include "layout/LayoutText.h"

namespace
{
bool IsReplacement(const std::string& input)
{
    return input.compare(0, 7, "REPLACE") == 0;
}

bool IsNumericKind(std::int32_t valueKind)
{
    return valueKind >= 0 && valueKind <= 3;
}

void GiveColours(CRynexViewProperty* view, const CRynexTranslator::TextTrans& rule)
{
    if (!view)
        return;
    view->translatedColourSet = true;
    view->translatedS52 = rule.s52;
    view->translatedRgb = rule.rgb;
}
} // namespace

CRynexTranslator& CRynexTranslator::operator=(const CRynexTranslator& other)
{
    if (this != &other)
    {
        rules_.clear();
        // Adding the rules one by one sets the flags for them; copying the vector alone would not.
        for (const TextTrans& rule : other.rules_)
            AddRule(rule);
    }
    return *this;
}

void CRynexTranslator::AddRule(const TextTrans& rule)
{
    rules_.push_back(rule);
    if (IsReplacement(rule.input))
    {
        // Stored as plain equality, so Apply never orders a value against a number read from the
        // word.
        rules_.back().comparison = 0;
        hasReplacements_ = true;
    }
    if (rule.comparison != 0)
        hasComparisons_ = true;
}

void CRynexTranslator::AddRuleFields(std::int32_t comparison, const std::string& input,
                                     const std::string& output, std::int32_t s52, std::int32_t rgb)
{
    AddRule(TextTrans{input, output, s52, rgb, comparison});
}

bool CRynexTranslator::GetRule(int index, std::int32_t& comparison, std::string& input, std::string& output,
                               std::int32_t& s52, std::int32_t& rgb) const
{
    if (index < 0 || index >= GetRuleCount())
        return false;
    const TextTrans& rule = rules_[static_cast<std::size_t>(index)];
    comparison = rule.comparison;
    input = rule.input;
    output = rule.output;
    s52 = rule.s52;
    rgb = rule.rgb;
    return true;
}

void CRynexTranslator::SetRulesText(const std::string& text)
{
    RemoveAll();
    std::string pending;
    for (const std::string& piece : SplitText(text, ',', true))
    {
        // The last colon divides input from output, so "a:b:c" maps "a:b" to "c".
        const std::size_t colon = piece.rfind(':');
        if (colon == std::string::npos)
        {
            // A piece without a colon is the start of an input that holds a comma: "1,5:ok"
            // arrives as "1" and "5:ok" and gives the input "1,5".
            pending += piece + ",";
            continue;
        }
        AddRuleFields(0, pending + piece.substr(0, colon), piece.substr(colon + 1), -1, -1);
        pending.clear();
    }
}

std::string CRynexTranslator::Describe() const
{
    std::string text;
    for (const TextTrans& rule : rules_)
    {
        if (!text.empty())
            text += ',';
        // The operator sign leads each rule, as in "<5:low"; SetRulesText would take that sign as
        // part of the input.
        text += GetTranslatorExpressionName(rule.comparison, true) + rule.input + ":" + rule.output;
    }
    return Trim(text);
}

void CRynexTranslator::Apply(std::string& text, CRynexViewProperty* view, std::int32_t valueKind) const
{
    if (view)
        view->translatedColourSet = false;
    if (rules_.empty())
        return;
    // Read once, before a rule changes the text, so numeric rules keep comparing the original
    // value: with "<5" giving "low" and then ">2" giving "mid", "3" ends as "mid".
    const double v = ReadDouble(text);
    const bool numeric = hasComparisons_ && IsNumericKind(valueKind);
    const TextTrans* defaultRule = nullptr;
    bool matched = false;
    for (const TextTrans& rule : rules_)
    {
        if (rule.input == "*" && !defaultRule)
        {
            defaultRule = &rule;
            continue;
        }
        bool matches = false;
        if (numeric)
        {
            const double g = ReadDouble(rule.input);
            switch (rule.comparison)
            {
            case 1: matches = v < g; break;
            case 2: matches = v <= g; break;
            case 3: matches = v > g; break;
            case 4: matches = v >= g; break;
            case 5: matches = !(v == g); break;
            // Equality stays a text test even for numbers: "5.0" does not match "5".
            default: matches = text == rule.input; break;
            }
        }
        else
            matches = text == rule.input;
        if (!matches)
            continue;
        // Every rule is tried: later rules see the text as already replaced.
        if (rule.output != "*")
            text = rule.output;
        GiveColours(view, rule);
        matched = true;
    }
    if (!matched && defaultRule)
    {
        if (defaultRule->output != "*")
            text = defaultRule->output;
        GiveColours(view, *defaultRule);
    }
    if (!hasReplacements_)
        return;
    for (const TextTrans& rule : rules_)
    {
        if (!IsReplacement(rule.input))
            continue;
        // The first "BY" splits the output: "kmBYmi" has it at 2, so "km" is searched for and
        // "mi", from position 4, put in. With nothing before it the rule is skipped.
        const std::size_t by = rule.output.find("BY");
        if (by == std::string::npos || by == 0)
            continue;
        const std::string what = rule.output.substr(0, by);
        if (text.find(what) == std::string::npos)
            continue;
        ReplaceAll(text, what, rule.output.substr(by + 2));
        // Colours given by an earlier stage or replacement stay, whereas among the matching rules
        // above the last one wins.
        if (view && !view->translatedColourSet)
            GiveColours(view, rule);
    }
}

std::string GetTranslatorExpressionName(std::int32_t comparison, bool shortForm)
{
    static const char* const kShort[] = {"=", "<", "<=", ">", ">=", "<>"};
    static const char* const kLong[] = {"equal", "smaller", "smaller or equal", "greater", "greater or equal",
                                        "not equal"};
    if (comparison < 0 || comparison > 5)
        return shortForm ? "??" : "unknown expression";
    return shortForm ? kShort[comparison] : kLong[comparison];
}
