/*
 * Translates the kind, encoding and format codes of a driver item to and from their names, and
 * sorts kinds and system types into groups. Each vocabulary is one table used in both directions:
 * NameOf looks up by code, CodeOf searches by text. CKVEIniFile stores the names rather than the
 * codes, so changing a spelling here makes definitions that hold the old one read as unknown. The
 * items and the free functions share these tables, which are built on first use and not changed
 * afterwards.
 */
#include "session/CGenericItem.h"

#include <algorithm>
#include <initializer_list>
#include <map>

namespace {

using CodeTable = std::map<std::int32_t, const char*>;

const CodeTable& KindTable()
{
    static const CodeTable table{
        {0, "System Time"}, {1, "System Date"}, {10, "Value"}, {11, "Gyro Value"}, {12, "Tide Value"},
        {13, "ROV Depth"}, {14, "ROV Altitude"}, {15, "Quality Indicator"},
        {16, "Dredging Sensor Value"}, {17, "Draft"}, {18, "Sound Velocity"}, {19, "Pressure"},
        {20, "Heave Value"}, {21, "Pitch Value"}, {22, "Roll Value"},
        {23, "Quality Indicator Heave"}, {24, "Quality Indicator Pitch"},
        {25, "Quality Indicator Roll"}, {30, "Depth"}, {31, "Signal Quality"},
        {40, "Calculation Mode"}, {41, "Easting"}, {42, "Height"}, {43, "Hemisphere (N/S)"},
        {44, "Hemisphere (E/W)"}, {45, "Latitude"}, {46, "Longitude"}, {47, "Northing"},
        {48, "SD Height"}, {49, "SD Latitude"}, {50, "SD Longitude"}, {51, "SD Semi-Major Axis"},
        {52, "SD Semi-Minor Axis"}, {53, "SD Theta (Azimuth)"}, {54, "RMS Position (3D)"},
        {55, "PDOP (3D)"}, {56, "HDOP (2D)"}, {57, "VDOP (1D)"}, {58, "Satellite Count"},
        {59, "Diff Corr Age"}, {60, "DX"}, {61, "DY"}, {62, "DZ"}, {63, "Quality"},
        {70, "Magnetic Field [nanoTesla]"}, {71, "Magnetic Field Quality"}, {100, "Angle X"},
        {101, "Angle Y"}, {102, "Angle Z"}, {103, "Quality Indicator Angle X"},
        {104, "Quality Indicator Angle Y"}, {105, "Quality Indicator Angle Z"}};
    return table;
}

const CodeTable& EncodingTable()
{
    static const CodeTable table{{0, "ASCII"}, {1, "HEX"}, {2, "BINARY"},
                                 {3, "IEEE"},  {4, "Sine of Angle"}, {5, "EXPONENTIAL"}};
    return table;
}

// Code 0 has no row. A name that is not found also becomes 0, so an item without a format survives
// being written and read back.
const CodeTable& FormatTable()
{
    static const CodeTable table{
        {10, "HHMMSSnxs"}, {11, "HHMMSS.nxs"}, {12, "HHMMnxm"}, {13, "HHMM.nxm"}, {14, "HHnxh"},
        {15, "HH.nxh"}, {16, "HH:MM:SSnxs"}, {17, "HH:MM:SS.nxs"}, {18, "HH:MMnxm"},
        {19, "HH:MM.nxm"}, {30, "DDMMYY"}, {31, "DD/MM/YY"}, {32, "DD-MM-YY"}, {33, "DDMMYYYY"},
        {34, "DD/MM/YYYY"}, {35, "DD-MM-YYYY"}, {36, "MMDDYY"}, {37, "MM/DD/YY"}, {38, "MM-DD-YY"},
        {39, "MMDDYYYY"}, {40, "MM/DD/YYYY"}, {41, "MM-DD-YYYY"}, {42, "YYMMDD"}, {43, "YY/MM/DD"},
        {44, "YY-MM-DD"}, {45, "YYDDMM"}, {46, "YY/DD/MM"}, {47, "YY-DD-MM"}, {48, "YYYYMMDD"},
        {49, "YYYY/MM/DD"}, {50, "YYYY-MM-DD"}, {51, "YYYYDDMM"}, {52, "YYYY/DD/MM"},
        {53, "YYYY-DD-MM"}, {70, "DDMMSSnxs"}, {71, "DDMMSS.nxs"}, {72, "DDMMnxm"},
        {73, "DDMM.nxm"}, {74, "DDnxd"}, {75, "DD.nxd"}, {76, "MMMMSSnxs"}, {77, "MMMMSS.nxs"},
        {78, "MMMMnxm"}, {79, "MMMM.nxm"}, {90, "DDDMMSSnxs"}, {91, "DDDMMSS.nxs"},
        {92, "DDDMMnxm"}, {93, "DDDMM.nxm"}, {94, "DDDnxd"}, {95, "DDD.nxd"},
        {96, "MMMMMSSnxs"}, {97, "MMMMMSS.nxs"}, {98, "MMMMMnxm"}, {99, "MMMMM.nxm"}};
    return table;
}

// An unknown code gives an empty name instead of an error, which covers the -1 left by a failed
// kind or encoding lookup.
std::string NameOf(const CodeTable& table, std::int32_t code)
{
    const auto at = table.find(code);
    return at == table.end() ? std::string{} : at->second;
}

std::int32_t CodeOf(const CodeTable& table, const std::string& name, std::int32_t fallback)
{
    // Compares whole texts in ascending code order, so if two rows shared a name the lower code
    // would win.
    for (const auto& [code, text] : table)
        if (name == text)
            return code;
    return fallback;
}

bool OneOf(std::int32_t v, std::initializer_list<std::int32_t> set)
{
    return std::find(set.begin(), set.end(), v) != set.end();
}

// Wider than IsQualityIndicatorKind: 23, 24, 25 and 31 count as quality here but are not paired by
// the item list. Kinds 63 and 71 are in neither set, despite their names.
bool IsQualityKind(std::int32_t kind) { return OneOf(kind, {15, 23, 24, 25, 31, 103, 104, 105}); }

} // namespace

// The number stays 0 until the list's AddNew assigns one. A kind without a row leaves the
// observation name empty. The default constructor differs: it leaves position, factor and slot at
// 0.
CGenericItem::CGenericItem(std::int32_t system, std::int32_t kind)
    : systemId(system), valueKind(kind), encoding(0), format(0), position(1), length(0),
      factor(1.0), slotNumber(-1), obsName(ItemKindName(kind))
{
}

// The copy carries the same number, so adding it to the list that holds the original gives two
// items one number. A pairing is not copied, as it is kept in the list and not in the item.
std::unique_ptr<CGenericItem> CGenericItem::Clone() const { return std::make_unique<CGenericItem>(*this); }

void CGenericItem::SetKindFromName(const std::string& name) { valueKind = CodeOf(KindTable(), name, -1); }
void CGenericItem::SetEncodingFromName(const std::string& name) { encoding = CodeOf(EncodingTable(), name, -1); }
// The fallback is 0 here, unlike the -1 for kind and encoding, because 0 means no format.
void CGenericItem::SetFormatFromName(const std::string& name) { format = CodeOf(FormatTable(), name, 0); }
std::string CGenericItem::GetFieldName() const { return ItemKindName(valueKind); }
std::string CGenericItem::GetEncodingName() const { return ItemEncodingName(encoding); }
std::string CGenericItem::GetMaskName() const { return ItemFormatName(format); }
bool CGenericItem::IsQualityItem() const { return IsQualityKind(valueKind); }

bool CGenericItem::IsValueItem() const
{
    return !IsQualityKind(valueKind) && !OneOf(valueKind, {-1, 0, 1});
}

std::string ItemKindName(std::int32_t code) { return NameOf(KindTable(), code); }
std::string ItemEncodingName(std::int32_t code) { return NameOf(EncodingTable(), code); }
std::string ItemFormatName(std::int32_t code) { return NameOf(FormatTable(), code); }
// Tests for exclusion, so a code outside the table, including -1, counts as numeric.
bool IsNumericKind(std::int32_t kind) { return !OneOf(kind, {0, 1, 43, 44}); }
// Kind 11 is left out although its neighbours 10 and 12 belong.
bool IsSingleValueKind(std::int32_t kind) { return kind == 10 || (kind >= 12 && kind <= 19); }
bool InSystemTypeSetA(std::int32_t t) { return OneOf(t, {10, 22, 23, 24, 30, 36, 42}); }
// Contains the whole of set A, so a type added there joins this set too.
bool InSystemTypeSetB(std::int32_t t) { return InSystemTypeSetA(t) || OneOf(t, {31, 40, 41}); }
bool IsQualityIndicatorKind(std::int32_t kind) { return OneOf(kind, {15, 103, 104, 105}); }
