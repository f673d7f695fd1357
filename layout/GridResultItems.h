#pragma once
// The grid result items (group 708): the sounding grid's value at the
// evaluated node's position, with the grid file, layer, bin size, the
// node's chart height and its altitude above the grid.

#include "core/CKVETime.h"

#include <cstdint>

class CRynexItem;
class CRynexShared;
struct RynexNodeResult;
struct sNodeDef;
struct sEsDtmDef;

namespace GridResultStatus
{
enum : std::int32_t
{
    Found = 0,
    NoActiveGrid = 1,
    NoFile = 2,
    OpenFailed = 3,
    NoLayer = 4,
    LayerOutOfRange = 5,
    NoNode = 6,
    NoValue = 7,
};
}

void EvaluateGridResultItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime,
                            const sNodeDef* node, const CKVETime& resultTime, const RynexNodeResult& result);

/// The grid layer an echosounder writes its soundings to.
std::int32_t GetEchosounderGridLayer(const sEsDtmDef& echosounder);
