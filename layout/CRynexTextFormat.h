#pragma once
// Text format of a layout item: the text as it is, as decimal character
// codes, or through a printf-style string mask with case conversion.

#include <cstdint>
#include <string>
#include <vector>

class CRynexTextFormat
{
public:
    enum Type : std::int32_t
    {
        TypeUserMask0 = 0,
        TypeNormal = 1,
        TypeUserDefined = 2,
        TypeBinary = 3,
        TypeNewLine = 4,
    };

    static constexpr std::uint32_t FlagFullPath = 0x1;

    CRynexTextFormat() = default;
    virtual ~CRynexTextFormat() = default;
    CRynexTextFormat(const CRynexTextFormat&) = default;
    CRynexTextFormat& operator=(const CRynexTextFormat&) = default;

    void Reset();
    /// Writes the formatted text; "#error" when the mask cannot be applied.
    void Format(std::string& target, const std::string& text) const;

    std::string GetTypeShortName() const;
    void SetTypeByShortName(const std::string& text);

    std::uint32_t flags = 0;
    std::int32_t type = TypeNormal;
    std::string mask = "%s";
};

std::string GetTextFormatTypeName(std::int32_t type, bool shortName);
void GetTextFormatTypeChoices(int itemId, std::vector<std::string>& names, std::vector<int>& values);
