// View windows, plotting through the drawing callbacks, display settings,
// undo, the colour table and record lists.
#include "ProjectTestSupport.h"

#include "cad/engine/IRecordListCtrl.h"
#include "cad/engine/TMColourTable.h"
#include "core/ISetupCombo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

using namespace EngineTest;
using namespace Kve::TM;

namespace
{

class View : public ::testing::Test
{
protected:
    TempDir dir;
    CTMProjectFile p{dir.File("v.pro").c_str(), 1, 0, 1};
};

/// Records every call of a plot.
struct RecordingTarget : TMPlotTarget
{
    std::vector<std::string> calls;
    int rect[4] = {0, 0, 100, 100};
    void PaintRect(int out[4]) const override { std::copy(rect, rect + 4, out); }
    void SetPen(unsigned colour) override { calls.push_back("pen " + std::to_string(colour)); }
    void MoveTo(int x, int y) override { calls.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
    void LineTo(int x, int y) override { calls.push_back("line " + std::to_string(x) + " " + std::to_string(y)); }
};

struct FakeList : ISetupCombo
{
    std::vector<std::pair<std::string, std::intptr_t>> items;
    int selected = -1;
    bool enabled = true;
    void ResetContent() override { items.clear(); }
    void SetRedraw(bool) override {}
    int AddString(const std::string& text, std::intptr_t data) override
    {
        items.emplace_back(text, data);
        return static_cast<int>(items.size()) - 1;
    }
    void SetCurSel(int index) override { selected = index; }
    int GetCount() const override { return static_cast<int>(items.size()); }
    void EnableWindow(bool enable) override { enabled = enable; }
};

struct FakeListCtrl : IRecordListCtrl
{
    std::vector<std::pair<std::string, int>> columns;
    std::vector<std::vector<std::string>> rows;
    bool enabled = true;
    void SetFullRowSelect() override {}
    void DeleteColumn(int) override { columns.clear(); }
    int ClientWidth() const override { return 200; }
    void InsertColumn(int, const std::string& caption, int width) override { columns.emplace_back(caption, width); }
    void DeleteAllItems() override { rows.clear(); }
    int InsertItem(const std::string& text, std::intptr_t data) override
    {
        rows.push_back({text, std::to_string(data), ""});
        return static_cast<int>(rows.size()) - 1;
    }
    void SetItemText(int item, int column, const std::string& text) override { rows[item][column + 1] = text; }
    int GetItemCount() const override { return static_cast<int>(rows.size()); }
    void EnableWindow(bool enable) override { enabled = enable; }
};

} // namespace

TEST_F(View, ZoomPanAndTheViewStack)
{
    AddLine(p, {{0, 0}, {10, 2}}, "A");
    p.ZoomExtents(0.0);
    EXPECT_DOUBLE_EQ(p.m_viewWindow.xmin, -1.0);
    EXPECT_DOUBLE_EQ(p.m_viewWindow.xmax, 11.0);
    EXPECT_DOUBLE_EQ(p.m_viewWindow.ymin, -5.0);
    EXPECT_DOUBLE_EQ(p.m_viewWindow.ymax, 7.0);
    EXPECT_EQ(p.m_viewWindow.viewValid, 1);
    p.SetViewWindow(1.0, 1.0, 0.0, 0.0);
    p.ZoomExtents(2.0);
    EXPECT_DOUBLE_EQ(p.m_viewWindow.xmax - p.m_viewWindow.xmin, 10.0);
    EXPECT_DOUBLE_EQ(p.m_viewWindow.ymax - p.m_viewWindow.ymin, 10.0);
    EXPECT_DOUBLE_EQ(p.m_viewWindow.xmin, -4.5);
    const TMViewPort before = p.m_viewWindow;
    EXPECT_FALSE(p.PopView());
    EXPECT_EQ(p.m_viewWindow.xmin, before.xmin);
    p.PushView();
    p.Pan(3, 0.5);
    EXPECT_DOUBLE_EQ(p.m_viewWindow.xmin, 0.5);
    p.Pan(0, 0.1);
    EXPECT_DOUBLE_EQ(p.m_viewWindow.ymin, -3.5);
    p.Pan(9, 0.1); // nothing
    p.CenterOn(100.0, 200.0);
    EXPECT_DOUBLE_EQ(p.m_viewWindow.xmin, 95.0);
    EXPECT_DOUBLE_EQ(p.m_viewWindow.ymax, 205.0);
    EXPECT_TRUE(p.PopView());
    EXPECT_EQ(p.m_viewWindow.xmin, before.xmin);
    EXPECT_TRUE(p.IsViewEmpty());
    EXPECT_DOUBLE_EQ(p.GetViewAspect(), 1.0);
    double x = 1.0, y = 1.0;
    p.PixelToWorld(5, 5, &x, &y);
    EXPECT_EQ(x, 0.0);
    p.SetPlotSize(100, 50);
    p.PixelToWorld(50, 25, &x, &y);
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.5);
    int px[2] = {};
    p.WorldToPixel(0.5, 0.5, px);
    EXPECT_EQ(px[0], 50);
    EXPECT_EQ(px[1], 25);
}

TEST_F(View, PlottingDrawsLinesAndPointsInTableColours)
{
    AddLine(p, {{0, 0}, {100, 0}, {100, 100}}, "A");
    p.AddPoint(50.0, 50.0, 0.0, 0.0, false, -1);
    p.SetViewWindow(0.0, 0.0, 100.0, 100.0);
    RecordingTarget target;
    p.SetPlotSize(100, 100);
    p.m_viewWindow.viewValid = 1;
    p.m_viewWindow.aspect = 1.0;
    p.PlotToDC(target, nullptr, true);
    ASSERT_FALSE(target.calls.empty());
    EXPECT_EQ(target.calls.front(), "pen 0"); // black first
    auto has = [&](const std::string& call) {
        return std::find(target.calls.begin(), target.calls.end(), call) != target.calls.end();
    };
    // The SET from its start, pixel y downwards.
    EXPECT_TRUE(has("move 0 100"));
    EXPECT_TRUE(has("line 100 100"));
    EXPECT_TRUE(has("line 100 0"));
    EXPECT_TRUE(has("move 50 50")); // the point as a dot (style 1)
    EXPECT_TRUE(has("line 51 50"));
    // Crosses in style 2; outside a plot the callbacks draw nothing.
    p.SetPointMarkerStyle(2);
    EXPECT_EQ(p.GetPointMarkerStyle(), 2);
    target.calls.clear();
    p.PlotToDC(target, nullptr, true);
    EXPECT_TRUE(has("move 49 50"));
    EXPECT_TRUE(has("line 52 50"));
    EXPECT_TRUE(has("line 50 52"));
    const auto callbacks = RegisteredGraphicCallbacks();
    const std::size_t n = target.calls.size();
    callbacks.lineTo(1, 1);
    EXPECT_EQ(target.calls.size(), n);
    p.SetPointMarkerStyle(0);
    EXPECT_EQ(p.GetPointMarkerStyle(), 1);
    p.SetPointMarkerStyle(7);
    EXPECT_EQ(p.GetPointMarkerStyle(), 3);
}

TEST_F(View, UndoBringsBackADeletedSet)
{
    const int set = AddLine(p, {{0, 0}, {10, 0}}, "KEEP");
    EXPECT_EQ(p.InitUndo(5), 0);
    EXPECT_FALSE(p.Undo());
    EXPECT_EQ(p.BeginUndoStep(), 0);
    EXPECT_EQ(p.m_bUndoArmed, 1);
    ASSERT_TRUE(p.DeleteRecord(set));
    EXPECT_FALSE(p.IsValidRecord(set));
    EXPECT_FALSE(p.Undo()); // undone; no step is left
    EXPECT_TRUE(p.IsValidRecord(set));
    EXPECT_EQ(p.GetRecordName(set), "KEEP");
    EXPECT_EQ(Vertices(p, set).size(), 2u);
}

TEST_F(View, GridSettingsAndUtilities)
{
    EXPECT_EQ(p.SetGridSettings(true, 25.0, 50.0, 3, 4), 0);
    int on = 0, c = 0, d = 0;
    double a = 0.0, b = 0.0;
    p.GetGridSettings(&on, &a, &b, &c, &d);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(a, 25.0);
    EXPECT_EQ(d, 4);
    const std::string folder = CTMProjectFile::GetProgramPath(true, true);
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(CTMProjectFile::GetProgramPath(true, false) + "/", folder);

    const std::string big = dir.File("lines.db");
    WriteBytes(big, std::string(2621440, 'x'));
    MessageCatcher cancel(2);
    EXPECT_TRUE(CTMProjectFile::ConfirmLineDatabaseSize(big.c_str()));
    EXPECT_TRUE(cancel.messages.empty());
    WriteBytes(big, std::string(2621441, 'x'));
    EXPECT_FALSE(CTMProjectFile::ConfirmLineDatabaseSize(big.c_str()));
    ASSERT_EQ(cancel.messages.size(), 1u);
    EXPECT_NE(cancel.messages[0].find("is larger than the recommended maximum filesize (2.5 MB)"), std::string::npos);
    EXPECT_TRUE(CTMProjectFile::ConfirmLineDatabaseSize(dir.File("none.db").c_str()));
}

TEST(ColourTable, StandardColoursMapsAndPalettes)
{
    ResetColourTable();
    EXPECT_EQ(GetColourTableEntry(17), 0xAA0000u);
    EXPECT_EQ(GetColourTableEntry(6), 0x0055AAu);
    EXPECT_EQ(GetColourTableEntry(1000), GetColourTableEntry(63));
    EXPECT_EQ(GetColourTableEntry(-1), GetColourTableEntry(63)); // 0xFFFF as unsigned
    EXPECT_EQ(GetStandardColour(21), 0xAA00AAu);                // 21 mod 16 = 5
    EXPECT_EQ(GetStandardColour(-3), 0u);
    EXPECT_EQ(GetStandardColour(15), 0xFFFFFFu);

    TempDir dir;
    const std::string ini = dir.File("zaviriz.ini");
    LoadColourMapsFrom(dir.File("missing.ini"));
    EXPECT_EQ(GetColourTableEntry(1), 0xAA0000u);
    std::string text = "[Colormaps]\nCurrentColormap=Four\n[Colormap.Four]\nColormapSize=4\n0=0\n1=1\n2=2\n3=3\n"
                       "[Palettes]\nCurrentPalette=Ten\n[Palette.Ten]\nPaletteSize=10\n";
    for (int j = 0; j < 10; ++j)
        text += std::to_string(j) + "=" + (j == 0 ? "255 0 0" : j == 1 ? "0 0 0" : std::to_string(j) + "  2 3") + "\n";
    WriteBytes(ini, text);
    LoadColourMapsFrom(ini);
    const std::uint32_t expected[] = {0x0000FF, 0xFFFFFF, 0x030202, 0x030203, 0x0000FF,
                                      0xFFFFFF, 0x030202, 0x030203, 0x0000FF, 0xFFFFFF};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(GetColourTableEntry(k), expected[k]) << k;
    EXPECT_EQ(GetColourTableEntry(10), GetStandardColour(10)); // beyond the palette: kept

    // A palette of 100 is cut to 64; a map index out of range stops there.
    ResetColourTable();
    text = "[Colormaps]\nCurrentColormap=M\n[Colormap.M]\nColormapSize=1000000000\n";
    for (int k = 0; k < 64; ++k)
        text += std::to_string(k) + "=" + (k == 40 ? "-5" : std::to_string(k)) + "\n";
    text += "[Palettes]\nCurrentPalette=P\n[Palette.P]\nPaletteSize=100\n";
    for (int j = 0; j < 100; ++j)
        text += std::to_string(j) + "=1 1 " + std::to_string(j) + "\n";
    WriteBytes(ini, text);
    const auto start = std::chrono::steady_clock::now();
    LoadColourMapsFrom(ini);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(GetColourTableEntry(39), (39u << 16) | 0x0101u);
    EXPECT_EQ(GetColourTableEntry(40), GetStandardColour(40)); // the load stopped here
    EXPECT_EQ(GetColourTableEntry(63), GetStandardColour(63));
    ResetColourTable();
}

TEST_F(View, RecordListsAndSummaries)
{
    FakeList combo;
    EXPECT_EQ(p.FillRecordCombo(combo, 1, false), 0);
    ASSERT_EQ(combo.items.size(), 1u);
    EXPECT_EQ(combo.items[0].first, " No Line found");
    EXPECT_EQ(combo.selected, 0);
    EXPECT_FALSE(combo.enabled);
    p.FillRecordCombo(combo, -1, false);
    EXPECT_EQ(combo.items[0].first, " No Route found");

    const int layerA = p.FindOrCreateLayer("A");
    while (p.GetObjectCount() < 4)
        p.AddPoint(1.0, 1.0, 0.0, 0.0, false, layerA);
    const int unnamed = AddLine(p, {{0, 0}, {10, 0}}, "");
    ASSERT_EQ(unnamed, 7);
    const int route = AddLine(p, {{0, 0}, {10, 0}, {10, 10}}, "R");
    std::vector<std::string> names;
    std::vector<int> recs;
    EXPECT_EQ(p.ListRecords(&names, &recs, 1, true), 1);
    EXPECT_EQ(names[0], "noname (layer=A) (rec=   7)");
    EXPECT_EQ(p.ListRecords(&names, &recs, 1, false), 0);
    EXPECT_EQ(p.ListRecords(&names, &recs, 2, false), 1);
    EXPECT_EQ(recs[0], route);
    EXPECT_EQ(p.ListRecords(&names, &recs, 0, false), 0); // the points have no names
    EXPECT_EQ(p.ListRecords(&names, &recs, 0, true), 4);
    // Closed SETs of more than one segment only, in arrays and combo boxes.
    EXPECT_EQ(p.ListRecords(&names, &recs, -3, false), 0);
    const int ring = AddLine(p, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, "RING");
    ASSERT_TRUE(p.CloseSet(ring) || p.IsClosed(ring, false));
    EXPECT_EQ(p.ListRecords(&names, &recs, -3, false), 1);
    EXPECT_EQ(recs[0], ring);
    ASSERT_TRUE(p.DeleteRecord(ring));
    EXPECT_EQ(p.FillRecordCombo(combo, -1, true), 2);
    EXPECT_TRUE(combo.enabled);
    FakeList list;
    int live = 0;
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
        live += p.IsValidRecord(rec) ? 1 : 0;
    EXPECT_EQ(p.FillRecordList(list, -3, true), live); // every record in a list box
    FakeListCtrl ctrl;
    EXPECT_EQ(p.FillRecordListCtrl(ctrl, 2, true, false), 1);
    ASSERT_EQ(ctrl.columns.size(), 2u);
    EXPECT_EQ(ctrl.columns[0], (std::pair<std::string, int>{"Route", 120}));
    EXPECT_EQ(ctrl.columns[1], (std::pair<std::string, int>{"Layer", 70}));
    EXPECT_EQ(ctrl.rows[0], (std::vector<std::string>{"R", std::to_string(route), "A"}));

    TMObjectSummary summary = {};
    ASSERT_TRUE(p.GetObjectSummary(1, &summary));
    EXPECT_EQ(summary.pointFlag, -1);
    EXPECT_EQ(summary.x1, summary.x2);
    EXPECT_EQ(summary.kp1, summary.kp2);
    ASSERT_TRUE(p.GetObjectSummary(route, &summary));
    EXPECT_EQ(summary.shape, 2);
    EXPECT_EQ(summary.pointFlag, 0);
    EXPECT_EQ(summary.x2, 10.0);
    EXPECT_STREQ(summary.name, "R");
    EXPECT_EQ(summary.vertexCount, 3);
}
