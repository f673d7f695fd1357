#pragma once
// One output of an online program: a generic layout with the state needed
// to evaluate it live (its counters, the flat list of its fields in output
// order and what the evaluation has to prepare for it).

#include "layout/CRynexXml.h"
#include "online/OutputJson.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CRynexItem;

class CRynexEncode
{
public:
    CRynexEncode();
    virtual ~CRynexEncode();
    CRynexEncode(const CRynexEncode&) = delete;
    CRynexEncode& operator=(const CRynexEncode&) = delete;

    /// An empty layout, no fields, counters back at their start.
    void Reset();
    /// A copy of the other output whose fields point into this output's own
    /// layout; copying onto itself does nothing.
    void CopyFrom(const CRynexEncode& other);
    /// Takes over a loaded layout (its items and header) with fresh fields.
    void AssignLayout(const CRynexXml& layout);
    /// Rebuilds `Items` from the layout: each top-level item without
    /// sub-items, and for a group its sub-items in their order.
    void RebuildItems();

    /// True when this cycle is skipped by the output's cycle divider (the
    /// first "Update" entry). An entry of 0 or less skips every cycle; an
    /// empty list never skips; a restart produces this cycle.
    bool SkipThisCycle(bool restart);

    /// The record of the evaluated fields: prefix, values with delimiters,
    /// checksum and terminator, or the fields as JSON.
    std::string GetOutputText();

    // Evaluation flags, set by the item resolution from the layout's items.
    static constexpr std::uint32_t EvalExpands = 0x001;
    static constexpr std::uint32_t EvalFixInfo = 0x002;
    static constexpr std::uint32_t EvalUsblSlot = 0x004;
    static constexpr std::uint32_t EvalMultibeamMap = 0x008;
    static constexpr std::uint32_t EvalDredgeTexts = 0x010;
    static constexpr std::uint32_t EvalPps = 0x020;
    static constexpr std::uint32_t EvalEventSettings = 0x040;
    static constexpr std::uint32_t EvalCounter = 0x080;
    static constexpr std::uint32_t EvalAdcpMap = 0x100;
    static constexpr std::uint32_t EvalOperands = 0x200;
    static constexpr std::uint32_t EvalBackground = 0x400;

    std::int32_t Counter = 0;
    CRynexXml Layout;
    std::vector<CRynexItem*> Items;
    std::int32_t CycleCounter = -1;
    std::uint32_t EvalFlags = 0;
    /// The JSON group path of each field, set when the items are resolved.
    JsonGroupMap JsonGroups;
    /// The values of the items other items' operators take (by uid).
    std::map<std::int32_t, double> Operands;
};
