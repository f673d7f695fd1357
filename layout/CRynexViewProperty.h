#pragma once
// How a display shows one item: grid position, font, colours, the text it
// shows and the colours of stale or translated values. The layout model only
// holds, copies and stores these fields; the display program draws them.

#include <cstdint>
#include <string>

class CRynexViewProperty
{
public:
    static constexpr std::int32_t kDefaultViewFlags = 0x111;
    static constexpr std::int32_t kOwnFontViewFlags = 0x444;
    static constexpr std::int32_t kDefaultViewType = 5;
    static constexpr std::int32_t kUserDefinedViewType = 6;
    static const char* const kDefaultViewSpecifier;

    CRynexViewProperty() = default;
    virtual ~CRynexViewProperty() = default;
    CRynexViewProperty(const CRynexViewProperty&) = default;
    CRynexViewProperty& operator=(const CRynexViewProperty&) = default;

    void Reset() { *this = CRynexViewProperty(); }

    static std::string GetDefaultViewSpecifier() { return kDefaultViewSpecifier; }
    std::string GetViewSpecifier() const { return viewSpecifier; }
    void SetViewSpecifier(const std::string& text) { viewSpecifier = text; }

    std::string GetViewTypeShortName() const;
    /// The long name of the view type ("Value", ... "User Defined").
    std::string GetViewTypeText() const;
    /// Unknown texts give the default view type 5.
    void SetViewTypeByShortName(const std::string& text);

    std::int32_t viewFlags = kDefaultViewFlags;
    std::int32_t fontS52 = -1;
    std::int32_t fontRgb = -1;
    std::string fontName;
    std::int32_t fontSize = 18;
    std::int32_t fontProperty = 1;
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::int32_t viewType = kDefaultViewType;
    std::string viewSpecifier = kDefaultViewSpecifier;
    std::int32_t graphicType = 0; ///< background item: 0 picture, 1 lines
    std::int32_t percentage = 50;
    std::int32_t brightness = 50;
    std::int32_t contrast = 50;
    std::int32_t lineType = 0;
    std::int32_t penWidth = 3;
    std::int32_t staleS52 = 2;
    std::int32_t staleRgb = 255;
    bool translatedColourSet = false;
    std::int32_t translatedS52 = -1;
    std::int32_t translatedRgb = -1;
    std::int32_t displayValues[2] = {0, 0};
    bool staleShown = false;
};

std::string GetViewTypeName(std::int32_t type, bool shortName);
