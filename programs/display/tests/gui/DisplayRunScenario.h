#pragma once
// Ordune's runs under the test controller with the item-group layout: the
// layout, the display's store and the controller's scenario, shared by the
// run tests and the display's speed run.
#include "core/CKVERegistry.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "programs/display/engine/DisplayLiveData.h"
#include "programs/display/engine/DisplayStoredState.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/ItemGroupTable.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace Kve::DisplayRun
{

inline std::unique_ptr<CRynexViewProperty> TextCell(int row, int column, bool stale = false)
{
    auto view = std::make_unique<CRynexViewProperty>();
    view->row = row;
    view->column = column;
    view->viewType = 5;
    view->staleShown = stale;
    return view;
}

inline std::unique_ptr<CRynexItem> Item(int itemId, int row, int column, bool stale = false)
{
    auto item = std::make_unique<CRynexItem>();
    item->itemId = itemId;
    item->property.viewProperty = TextCell(row, column, stale);
    return item;
}

/// A fix-triggered display layout `name` in S-52 colours and a
/// `fontSize`-point DejaVu Sans Mono.
inline void SetFixDisplayHeader(CRynexXml& layout, const std::string& name, int fontSize)
{
    layout.header.kind = LayoutKindDisplay;
    layout.header.name = name;
    layout.header.output.triggerKind = 1;
    layout.header.output.outputFlags = CQOutput::FlagEnabled;
    layout.header.display.flags = 0; // S-52 colours
    layout.header.display.fontName = "DejaVu Sans Mono";
    layout.header.display.fontSize = fontSize;
}

/// The display's store: a `width` x `height` window without menu, toolbar and status
/// bar, the grid on, and the layout named by its full path.
inline void WriteStore(const std::string& layoutPath, int width = 480, int height = 240)
{
    CKVERegistry store("Ordune", "Golden", 2, 2);
    DisplayStoredState state;
    state.frame.placement.showCmd = 1;
    state.frame.placement.normalPosition = {0, 0, width, height};
    state.frame.toolbarVisible = false;
    state.frame.statusBarVisible = false;
    state.frame.menuAndTitleShown = false;
    state.options.showGrid = 1;
    // The node that node id -2 stands for in the item-group rows.
    state.options.displayNodeId = DriverTest::kSequenceNode;
    state.Save(store);
    store.WriteInt("Msg Count", 1);
    store.WriteString("Msg_00", "\"" + layoutPath + "\"");
}

/// While it lives, the display started keeps its map of controls
/// (KVE_GUI_TEST_MAP) in `path`: the view's items listed there show that its
/// window has taken its stored state and draws its layout.
struct ShownMap
{
    explicit ShownMap(const std::filesystem::path& where) : path(where.string())
    {
        std::filesystem::remove(where);
        ::setenv("KVE_GUI_TEST_MAP", path.c_str(), 1);
    }
    ~ShownMap() { ::unsetenv("KVE_GUI_TEST_MAP"); }
    ShownMap(const ShownMap&) = delete;
    ShownMap& operator=(const ShownMap&) = delete;

    /// A step of the controller that sends nothing and waits until the map
    /// lists a drawn item of the view ("id <item> row <r> column <c>").
    std::string Ready() const { return "{" + DriverTest::Until(path, "\tid ") + "}"; }

    std::string path;
};

/// The rows of the item-group table, each on a line of its own,
/// `kRowsPerColumn` lines to a column.
constexpr int kRowsPerColumn = 36;
constexpr int kColumnWidth = 64;
constexpr int kColumnPixels = 320; // the cells of a 10-point font are 5 pixels wide

/// Returns the number of columns.
inline int WriteItemGroupLayout(const std::string& path)
{
    CRynexXml layout;
    SetFixDisplayHeader(layout, "Item Groups", 10);
    DriverTest::AddItemGroupItems(layout);
    // A group keeps to one column.
    int line = 0;
    auto place = [&line](CRynexItem& item) {
        item.property.viewProperty = TextCell(1 + line % kRowsPerColumn, 1 + line / kRowsPerColumn * kColumnWidth);
        ++line;
    };
    for (auto& item : layout.items)
    {
        const int lines = std::max(1, static_cast<int>(item->subItems.size()));
        if (line % kRowsPerColumn + lines > kRowsPerColumn)
            line += kRowsPerColumn - line % kRowsPerColumn;
        if (item->subItems.empty())
            place(*item);
        for (auto& sub : item->subItems)
            place(*sub);
    }
    EXPECT_TRUE(layout.Save(path));
    return (line + kRowsPerColumn - 1) / kRowsPerColumn;
}

/// The display's settings block of each drivers' settings block that the
/// rows' feeds fill (0: none). The display takes its datum from the header
/// list, and names the height and dredge buffers in block 2.
inline int DisplayBlock(int driverBlock)
{
    static const std::map<int, int> blocks = {{5, 6},   {13, 7},  {19, 4},  {20, 5},  {22, 13}, {23, 3},
                                              {25, 15}, {27, 17}, {32, 14}, {35, 19}, {36, 20}, {37, 21}};
    const auto found = blocks.find(driverBlock);
    return found == blocks.end() ? 0 : found->second;
}

/// A run of `feeds` (made with names ""): their records in the display's
/// settings blocks, the controller's buffers under their own names (the
/// controller's name space keeps runs apart, and the display opens the
/// sensors' buffers and the pulse buffer by the names the definitions and
/// the controller give), then `commands`; without `lineOffset` the
/// controller has no line-offset buffer.
inline std::string FeedsScenario(const DriverTest::ScenarioExtras& feeds, const std::string& snapshot,
                                 const std::string& commands, bool lineOffset = true, bool bufferNames = true)
{
    using DriverTest::HexText;
    std::map<int, std::map<int, std::vector<std::uint8_t>>> items;
    // Blocks of records of their own sizes (the header list) carry their count.
    std::map<std::pair<int, int>, int> counts;
    for (const auto& item : feeds.items)
        if (const int block = DisplayBlock(item.block))
        {
            items[block][item.item] = item.bytes;
            if (item.count > 0)
                counts[{block, item.item}] = item.count;
        }
    // The display's fixing settings lead its block 14 record.
    for (auto& [number, bytes] : items[14])
        bytes.resize(kBlock14RecordSize, 0);
    std::map<int, std::uint32_t> itemSizes = {{2, 260}, {12, 3080}, {14, kBlock14RecordSize}};
    for (const auto& [id, size, itemSize] : feeds.blocks)
        if (const int block = DisplayBlock(id); block && block != 14)
            itemSizes[block] = itemSize;
    const std::string names[] = {"ADJUSTMENT", "POSFILTER", "", lineOffset ? "LINE_OFFSET" : "", "FIXGEN",
                                 "MULTIBEAMER", "HEIGHTAIDING"};
    for (int item = 1; item <= 7 && bufferNames; ++item)
    {
        const std::string text = names[item - 1] + std::string(1, '\0');
        items[2][item].assign(text.begin(), text.end());
    }
    std::ostringstream s;
    s << "{ \"child\": [\"" ORDUNE_PATH "\", \"--snapshot=" << snapshot << "\", \"Golden\"],\n"
      << "  \"link\": 1,\n";
    // The session with its lines, the history's statistics and the fired events.
    if (!feeds.topLevel.empty())
        s << "  " << feeds.topLevel << ",\n";
    if (!feeds.firedEvents.empty())
        s << "  \"fired_events\": {\"buffer\": \"QEvt_Fired_Events\", \"events\": [" << feeds.firedEvents << "]},\n";
    s << "  \"settings_blocks\": [";
    for (int block = 2; block <= 22; ++block)
    {
        const std::uint32_t itemSize = itemSizes.count(block) ? itemSizes[block] : 4;
        const auto records = items.find(block);
        const std::size_t count =
            records == items.end() || records->second.empty() ? 1 : records->second.rbegin()->first;
        s << (block == 2 ? "" : ",") << "\n    {\"id\": " << block << ", \"size\": " << itemSize * count
          << ", \"item_size\": " << itemSize << "}";
    }
    s << " ],\n  \"settings_items\": [";
    const char* separator = "";
    for (const auto& [block, records] : items)
        for (const auto& [number, bytes] : records)
        {
            const auto count = counts.find({block, number});
            s << separator << "\n    {\"block\": " << block << ", \"item\": " << number
              << (count == counts.end() ? std::string() : ", \"count\": " + std::to_string(count->second))
              << ", \"hex\": \"" << DriverTest::Hex(bytes) << "\"}";
            separator = ",";
        }
    s << " ],\n  \"buffers\": [\n    "
      << "{\"name\": \"FIXGEN\", \"blocks\": [" << DriverTest::BlockJson(1, 100, {DriverTest::FixRecord()})
      << ", {\"id\": 64, \"record_size\": 28, \"capacity\": 1}]},\n    "
      << (lineOffset ? "{\"name\": \"LINE_OFFSET\", \"blocks\": [" + DriverTest::LineOffsetBlock() + "]},\n    "
                     : std::string())
      << "{\"name\": \"ADJUSTMENT\", \"blocks\": [" << feeds.adjustmentBlocks << "]},\n    "
      << "{\"name\": \"POSFILTER\", \"blocks\": [" << feeds.posFilterBlocks << "]},\n    " << feeds.buffers
      << " ],\n  \"commands\": [\n" << commands << " ] }\n";
    return s.str();
}

/// The item-group run: FeedsScenario of the rows' feeds.
inline std::string ItemGroupScenario(const std::string& snapshot, const std::string& commands, bool lineOffset = true,
                                     bool bufferNames = true)
{
    return FeedsScenario(DriverTest::ItemGroupFeeds(""), snapshot, commands, lineOffset, bufferNames);
}

} // namespace Kve::DisplayRun
