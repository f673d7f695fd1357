#pragma once
// The header of a layout: name, version, kind and file, and the output,
// display, export and controller settings. Plain values, copied as a whole.

#include "layout/CQOutput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum LayoutKind : std::int32_t
{
    LayoutKindNone = -1,
    LayoutKindExport = 0,
    LayoutKindDriver = 1,
    LayoutKindDisplay = 2,
    LayoutKindLogFile = 3,
    LayoutKindController = 4,
};

class CQDisplay
{
public:
    static constexpr std::int32_t FlagRgb = 0x1;
    static constexpr std::int32_t FlagAlignValues = 0x2;
    static constexpr std::int32_t FlagAlignSecondStyle = 0x4;

    void Reset() { *this = CQDisplay(); }
    void CopyFrom(const CQDisplay& other) { *this = other; }

    /// 0 not aligned, 1 aligned, 2 aligned in the second style.
    std::int32_t GetAlignValues() const;
    void SetAlignValues(std::int32_t value);
    std::string GetColourModeText() const { return (flags & FlagRgb) ? "RGB" : "S52"; }

    std::int32_t flags = FlagRgb | FlagAlignValues;
    std::string fontName;
    std::int32_t fontSize = 18;
    std::int32_t fontProperty = 1;
    std::int32_t fontRgb = 0xFFFFFF;
    std::int32_t fontS52 = 1;
    std::int32_t backRgb = 0x4F4F2F;
    std::int32_t backS52 = 17;
};

class CQExport
{
public:
    std::int32_t flags = 0;
    std::int32_t penWidth = 3;
    std::int32_t penRgb = 0xFF00FF;
    std::int32_t penS52 = 14;
};

class CQController
{
public:
    /// "Normal", "Compact", "Condensed", "Extended", "User Defined"; the
    /// controller's own style for -1.
    std::string GetStyleText(std::int32_t style = -1) const;
    /// Unknown texts give -1.
    void SetStyleFromText(const std::string& text);

    std::int32_t style = 0;
};

class CRynexHeader
{
public:
    static constexpr std::int32_t ReadonlyLayout = 0x1;
    static constexpr std::int32_t ReadonlyData = 0x2;

    CRynexHeader() = default;
    virtual ~CRynexHeader() = default;
    CRynexHeader(const CRynexHeader&) = default;
    CRynexHeader& operator=(const CRynexHeader&) = default;

    void Reset() { *this = CRynexHeader(); }
    void CopyFrom(const CRynexHeader& other)
    {
        if (this != &other)
            *this = other;
    }

    const std::string& GetFilePath() const { return filePath; }
    std::string GetKindText(std::int32_t kind = -2) const;
    void SetKindFromText(const std::string& text);
    std::string GetReadonlyText() const;
    void SetReadonly(std::int32_t number);

    std::int32_t modified = 0;
    std::string filePath;
    std::string name;
    std::string version;
    std::string information;
    std::int32_t kind = LayoutKindNone;
    std::int32_t readonlyFlags = 0;
    std::string database;
    CQOutput output;
    CQDisplay display;
    CQExport exportSettings;
    CQController controller;
};

/// The text of a layout kind; empty for others.
std::string GetLayoutKindText(std::int32_t kind);

class CRynexHeaderList
{
public:
    void RemoveAll()
    {
        headers.clear();
        unreadable.clear();
    }
    int CountEnabled() const;
    int GetCount() const { return static_cast<int>(headers.size()); }

    std::vector<std::unique_ptr<CRynexHeader>> headers;
    /// The layout files of the folder that did not load, each its reason.
    std::vector<std::string> unreadable;
};
