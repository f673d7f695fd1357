#pragma once
// One value a generic input driver delivers, with the fixed vocabularies of
// value kinds, encodings and formats that definition files name.

#include <cstdint>
#include <memory>
#include <string>

class CGenericItem
{
public:
    CGenericItem() = default;
    /// Encoding 0, format 0, position 1, factor 1, slot -1 and the kind's name as observation name.
    CGenericItem(std::int32_t systemId, std::int32_t valueKind);

    std::unique_ptr<CGenericItem> Clone() const;
    /// Exact names (case and blanks significant); -1 when no row matches.
    void SetKindFromName(const std::string& name);
    void SetEncodingFromName(const std::string& name);
    /// 0 for "NONE" and for a name without a row.
    void SetFormatFromName(const std::string& name);
    std::string GetFieldName() const;
    std::string GetEncodingName() const;
    std::string GetMaskName() const;
    std::string GetObsName() const { return obsName; }
    std::string GetNode() const { return node; }
    bool IsQualityItem() const;
    /// Neither a quality kind nor -1, "System Time" or "System Date".
    bool IsValueItem() const;

    std::int32_t number = 0;
    std::int32_t systemId = 0;
    std::int32_t valueKind = 0;
    std::int32_t encoding = 0;
    std::int32_t format = 0;
    std::int32_t position = 0;
    std::int32_t length = 0;
    double factor = 0.0;
    std::int32_t minimumFlag = 0;
    std::int32_t maximumFlag = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    std::int32_t slotNumber = 0;
    std::string obsName;
    std::string node;
};

std::string ItemKindName(std::int32_t code);
std::string ItemEncodingName(std::int32_t code);
std::string ItemFormatName(std::int32_t code);
/// False for the time, date and hemisphere kinds.
bool IsNumericKind(std::int32_t kind);
/// "Value" and the kinds 12 to 19.
bool IsSingleValueKind(std::int32_t kind);
bool InSystemTypeSetA(std::int32_t systemType);
bool InSystemTypeSetB(std::int32_t systemType);
/// The quality-indicator kinds the item list pairs with value items.
bool IsQualityIndicatorKind(std::int32_t kind);
