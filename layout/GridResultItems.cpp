/*
 * Fills a grid result group from one node result: it settles the grid file and layer, reads the
 * cell under the node, then gives the sub-items their values. The status starts as Found and is
 * replaced when a step fails; the items 716 to 718 rely on Found to mean that grid, node and cell
 * value are there. A geographic layered grid needs one more step, which turns the survey position
 * into cell coordinates before the first read.
 */
#include "layout/GridResultItems.h"

#include "geodesy/legacy_survey/CChartDatumConverter.h"
#include "grids/CKVEGrid.h"
#include "grids/Ridi5Grid.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexShared.h"
#include "layout/EvaluatorSupport.h"
#include "layout/IRynexDatum.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/FixedText.h"

#include <algorithm>
#include <cctype>

using namespace RynexEvaluation;

namespace
{
constexpr int kSourceActiveGrid = 1;
constexpr int kLayerFromEchosounder = -2;
constexpr int kUnitSeconds = 16;
// The age handed to the stale step when there is no node to take a time from.
constexpr double kNoNodeAge = 999999.9;

// A survey grid position in the cells of a geographic layered grid
// (longitude east of the grid's origin meridian, latitude), through the
// grid's own converter made from the survey's datum set-up on first use.
bool GeographicCell(CGridMap::GridInfo& grid, const IRynexDatum* datum, double easting, double northing,
                    double& x, double& y)
{
    // The converter stays with the grid, so later evaluations reuse it. Without a datum set-up it
    // is left unset and the next call tries again.
    if (!grid.datumConverter)
        grid.datumConverter = std::make_unique<CChartDatumConverter>(grid.layeredGrid.get());
    CChartDatumConverter& converter = *grid.datumConverter;
    if (!converter.IsDatumSet())
    {
        const sDatumTrafoSetup* setup = datum ? datum->GetDatumSetup() : nullptr;
        if (!setup || !converter.SetDatum(setup))
            return false;
    }
    return converter.GridToCellPoint(easting, northing, &x, &y) != 0;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    // The size test comes first because this form of std::equal reads as many characters from b as
    // a has. The unsigned char parameters keep std::tolower defined for bytes above 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

void Refresh(CGridMap::GridInfo& grid)
{
    if (grid.layeredGrid)
        grid.layeredGrid->Refresh();
    else if (grid.surfaceGrid)
        grid.surfaceGrid->refresh();
}

// The layer of an item that takes it from the node's echosounder; -1
// (no layer) when the echosounder or its system is not defined.
int EchosounderLayer(const CRynexShared& shared, const CRynexItem& group, const CGridMap::GridInfo& grid)
{
    // Without a layered grid the answer is layer 0, and the echosounder is not looked up.
    if (!grid.layeredGrid)
        return 0;
    const sEsDtmDef* echosounder =
        shared.echosounders ? shared.echosounders->FindEchosounder(group.sourceIds[CRynexItem::SlotSystem1]) : nullptr;
    if (!echosounder || !shared.systems || !shared.systems->FindSystem(echosounder->nSystemId))
        return -1;
    return GetEchosounderGridLayer(*echosounder);
}
} // namespace

std::int32_t GetEchosounderGridLayer(const sEsDtmDef& echosounder)
{
    // Given as stored; EvaluateGridResultItem tests it against the grid's layer count.
    return echosounder.nWord12;
}

void EvaluateGridResultItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime,
                            const sNodeDef* node, const CKVETime& resultTime, const RynexNodeResult& result)
{
    // Comes first, so that a sub-item which no branch below sets stays without data.
    MarkNoData(group);
    const CRynexProperty& p = group.property;
    const bool active = p.source == kSourceActiveGrid && shared.activeGrid;
    const std::string fileName = active ? shared.activeGrid->fileName : p.fileName;
    std::int32_t status = active && shared.activeGrid->fileName.empty() ? GridResultStatus::NoActiveGrid
                                                                         : GridResultStatus::Found;

    CGridMap::GridInfo* grid = shared.gridMap.GetGridInfo(fileName);
    int layer = p.layer;
    if (grid)
    {
        // The layer -2 is replaced for the active grid source alone. With another source it stays
        // negative and ends as NoLayer.
        if (layer == kLayerFromEchosounder && p.source == kSourceActiveGrid)
            layer = EchosounderLayer(shared, group, *grid);
        if (layer < 0 || layer >= grid->GetLayerCount())
        {
            if (status == GridResultStatus::Found)
                status = layer < 0 ? GridResultStatus::NoLayer : GridResultStatus::LayerOutOfRange;
            // Dropping the grid skips the cell read and leaves the layer name and bin size without
            // data.
            grid = nullptr;
        }
    }
    else if (status == GridResultStatus::Found)
    {
        status = fileName.empty() ? GridResultStatus::NoFile : GridResultStatus::OpenFailed;
    }

    const double age = node ? SecondsBetween(referenceTime, resultTime) : kNoNodeAge;
    group.UpdateStale(age);
    if (!node && status == GridResultStatus::Found)
        status = GridResultStatus::NoNode;

    double x = result.easting;
    double y = result.northing;
    double gridValue = 0.0;
    if (grid && node)
    {
        // A grid chosen by its file name is refreshed too when it is the active one.
        if (shared.activeGrid && SameNameIgnoringCase(fileName, shared.activeGrid->fileName))
            Refresh(*grid);
        bool positioned = true;
        if (grid->geographic && grid->layeredGrid)
        {
            positioned = GeographicCell(*grid, shared.datum, result.easting, result.northing, x, y);
        }
        if (!positioned || !GetGridCellValue(gridValue, *grid, layer, x, y, p.level, p.attribute))
            status = GridResultStatus::NoValue;
    }

    const double chartHeight = result.heights[RynexNodeResult::HeightChart];
    const bool hasChartHeight = result.HasHeight(RynexNodeResult::HeightChart);
    // Sub-items with their own attribute or level read the grid again.
    const auto valueFor = [&](const CRynexItem& item, double& value) {
        // The group's own attribute and level reuse the value read above. Other ones dereference
        // the grid, so callers test for Found first; a failed read here leaves that item without
        // data while the status stays Found.
        if (item.property.attribute == p.attribute && item.property.level == p.level)
        {
            value = gridValue;
            return true;
        }
        return GetGridCellValue(value, *grid, layer, x, y, item.property.level, item.property.attribute);
    };

    ForEachSubItem(group, [&](CRynexItem& item, int id) {
        double value = 0.0;
        switch (id)
        {
        case 710: item.SetValueInt(status); break;
        case 711: item.SetValueText(fileName); break;
        case 712:
            if (grid)
                item.SetValueText(GetGridLayerName(*grid, layer));
            break;
        case 713:
            if (!grid)
                break;
            // The unit is changed just where it does not fit the grid, so another unit set for a
            // survey grid is kept.
            if (grid->geographic && item.property.unitType != kUnitSeconds)
                item.property.SetUnitByName("Seconds");
            else if (!grid->geographic && item.property.unitType == kUnitSeconds)
                item.property.SetUnitByName("Survey Unit");
            item.SetValueDouble(grid->binSize);
            break;
        case 714:
            if (node)
                item.SetValueText(FixedText(node->szName));
            break;
        case 715:
            // Does not depend on the status, so the node's height shows even when the grid file
            // could not be opened.
            if (node && result.IsUsable() && hasChartHeight)
                item.SetValueDouble(chartHeight);
            break;
        // A chart height of -20.0 over a grid value of -32.5 gives an altitude of 12.5.
        case 716:
            if (status == GridResultStatus::Found && hasChartHeight && valueFor(item, value))
                item.SetValueDouble(chartHeight - value);
            break;
        case 717:
        case 718:
            if (status == GridResultStatus::Found && valueFor(item, value))
                item.SetValueDouble(value);
            break;
        }
    });
    // Runs after the values are set, because a stale text can include the value text.
    StaleTextStep(group, age);
}
