#pragma once
// One item of a layout: a catalogue id, its sources, its property block with
// formats, translator and view property, the current value text and, for a
// group item, its sub-items (which it owns).

#include "core/CKVETime.h"
#include "layout/CRynexProperty.h"
#include "platform/SystemTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRynexItem
{
public:
    static constexpr std::uint32_t FlagGenerated = 0x1; ///< per-run copy of an evaluation loop
    static constexpr std::uint32_t FlagHidden = 0x2;    ///< expanded into generated copies
    /// The value text is UTF-8 (a path as the disk names it), not the
    /// layout's 8-bit text: the composers write it as it stands.
    static constexpr std::uint32_t FlagDiskText = 0x4;

    /// Source-id slots.
    enum Slot
    {
        SlotObject1 = 0, SlotObject2, SlotNode1, SlotNode2, SlotSystem1, SlotSystem2, SlotObservation1,
        SlotObservation2, SlotAdjustment1, SlotAdjustment2, SlotHead, SlotStrategy, SlotAnchor,
        SlotExpansion, SlotMonitor, SlotTideSource, SlotCount
    };
    static constexpr std::array<std::int32_t, SlotCount> kSourceDefaults = {0, 0, -1, 0, 0,  0, 0, 0,
                                                                            -1, -1, 0, -1, 0, 0, 0, 0};

    /// An item of the id, its property block set up with the id's default
    /// formats; `defaults` (the user's default item properties) is applied
    /// when the formats were made afresh.
    explicit CRynexItem(int itemId = -1, const CRynexProperty* defaults = nullptr);
    virtual ~CRynexItem() = default;
    CRynexItem(const CRynexItem&) = delete;
    CRynexItem& operator=(const CRynexItem&) = delete;

    void SetItemId(int itemId, const CRynexProperty* defaults);
    void Reset();
    void CopyFrom(const CRynexItem& source);

    void SetMarkRecursive(bool on);
    void SetHiddenRecursive(bool on);

    CRynexItem* GetSubItem(int index) const;
    int GetSubItemCount() const { return static_cast<int>(subItems.size()); }
    CRynexItem& AddSubItem(std::unique_ptr<CRynexItem> item);

    /// The catalogue name of an id (-1: the item's own).
    std::string GetName(int itemId = -1, bool nameOnly = false) const;
    /// Resolves a name read from a layout file (older names included). A
    /// name the catalogue does not know leaves the id -1 and is kept, so
    /// that it is written back as it was read.
    void SetItemIdByName(const std::string& name);
    /// The name to store: the catalogue name, or the unknown name read.
    std::string GetStoredName() const;

    std::string GetValueText() const { return valueText; }
    std::string GetNoDataText() const { return noDataText; }
    std::string GetSourceName() const { return sourceName; }
    std::string GetIdListText() const { return idList; }
    void SetIdListText(const std::string& text) { idList = text; }
    void SetSourceNameRecursive(const std::string& text);

    // Typed value setters: each formats the value into the value text with
    // the property block's format and translates it. Without the format
    // they change nothing.
    void SetValueInt(std::int32_t value);
    void SetValueUInt(std::uint32_t value);
    void SetValueDouble(double value);
    void SetValueInt64(std::int64_t value);
    void SetValueText(const std::string& text);
    void SetValueTextPtr(const char* text);
    void SetValueTextStd(const std::string& text) { SetValueText(text); }
    /// A path as the disk names it (UTF-8, whatever letters it holds):
    /// formatted as a text and kept out of the 8-bit conversion of the line.
    void SetValueDiskText(const std::string& utf8);
    void SetValueGeo(double degrees);
    void SetValueTime(const CKVETime& time);
    void SetValueTimeSeconds(double unixSeconds);
    /// An all-zero date is the invalid time.
    void SetValueTimeFrom(const SYSTEMTIME& time);
    /// Marks the item and its subtree as having no value.
    void SetNoData(const std::string& text, bool force);
    /// Whether a value of this age (seconds) counts as stale.
    /// Stale when the stale age is above 0 and the age, in whole
    /// milliseconds, exceeds it; with `negativeIsStale` (the live programs,
    /// whose record cannot lie after their clock) a negative age too.
    bool UpdateStale(double age, bool negativeIsStale = false);

    /// Whether the number format (of the item or of any sub-item) takes an
    /// operand from another item.
    bool UsesOperandItem() const;

    /// Sets the view flags, creating a default view property when needed.
    void SetViewFlags(std::int32_t viewFlags);

    std::int32_t itemId = -1;
    std::uint32_t flags = 0;
    std::int32_t order = 0;
    std::int32_t uid = 0;
    std::int32_t index = 0;
    std::array<std::int32_t, SlotCount> sourceIds = kSourceDefaults;
    std::string idList;
    CRynexProperty property;
    std::string valueText;
    std::int32_t parentIndex = -1;
    std::vector<std::unique_ptr<CRynexItem>> subItems;
    std::string sourceName;
    std::string noDataText;
    std::string unknownName; ///< a stored name the catalogue does not know

private:
    void Translate(std::int32_t valueKind);
    void SetNumber(double value, std::int32_t valueKind);
};

/// Appends a record terminator: 1 CR LF, 2 CR, 3 LF, 4 the byte 3; others nothing.
void AppendLineTerminator(std::int32_t code, std::string& text);
