#pragma once
// Translator of a layout item: an ordered list of rules that map the
// formatted value text to another text (exact match, numeric comparison or
// search and replace) and may give the display colours for the value.

#include <cstdint>
#include <string>
#include <vector>

class CRynexViewProperty;

class CRynexTranslator
{
public:
    struct TextTrans
    {
        std::string input;  ///< "*" marks the default rule; "REPLACE..." a replacement rule
        std::string output; ///< "*" keeps the text; a replacement rule holds "<what>BY<with>"
        std::int32_t s52 = -1;
        std::int32_t rgb = -1;
        std::int32_t comparison = 0; ///< 0 =, 1 <, 2 <=, 3 >, 4 >=, 5 <>
    };

    CRynexTranslator() = default;
    virtual ~CRynexTranslator() = default;
    CRynexTranslator(const CRynexTranslator& other) { *this = other; }
    CRynexTranslator& operator=(const CRynexTranslator& other);

    void AddRule(const TextTrans& rule);
    void AddRuleFields(std::int32_t comparison, const std::string& input, const std::string& output,
                       std::int32_t s52, std::int32_t rgb);
    bool GetRule(int index, std::int32_t& comparison, std::string& input, std::string& output,
                 std::int32_t& s52, std::int32_t& rgb) const;
    int GetRuleCount() const { return static_cast<int>(rules_.size()); }
    const std::vector<TextTrans>& Rules() const { return rules_; }
    void RemoveAll() { rules_.clear(); }

    /// Reads the compact form "in:out,in:out" of older layout files.
    void SetRulesText(const std::string& text);
    std::string Describe() const;

    /// Applies the rules to `text`. Value kinds 0 to 3 are numbers and
    /// compare numerically when a comparison rule exists.
    void Apply(std::string& text, CRynexViewProperty* view, std::int32_t valueKind) const;

private:
    std::vector<TextTrans> rules_;
    bool hasComparisons_ = false;  ///< kept when the rules are removed
    bool hasReplacements_ = false; ///< kept when the rules are removed
};

/// "=" / "equal" ... "<>" / "not equal"; "??" / "unknown expression" otherwise.
std::string GetTranslatorExpressionName(std::int32_t comparison, bool shortForm);
