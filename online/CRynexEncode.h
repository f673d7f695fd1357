#pragma once
// One output of an online program: a generic layout with the state needed
// to evaluate it live (its counters, the flat list of its fields in output
// order and what the evaluation has to prepare for it).

#include "layout/CRynexXml.h"
#include "online/OutputJson.h"

#include <cstdint>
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

    std::int32_t Counter = 0;
    CRynexXml Layout;
    std::vector<CRynexItem*> Items;
    std::int32_t CycleCounter = -1;
    std::uint32_t EvalFlags = 0;
    /// The JSON group path of each field, set when the items are resolved.
    JsonGroupMap JsonGroups;
};
