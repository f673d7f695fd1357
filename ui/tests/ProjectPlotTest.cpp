// A small CAD-engine project plotted offscreen through the painter target,
// probed at known lines, and the record lists on Qt widgets.
#include "cad/engine/CTMProjectFile.h"
#include "cad/engine/TMColourTable.h"
#include "ui/RecordListWidgets.h"
#include "ui/TMPainterTarget.h"
#include "GuiTestApp.h"

#include <QComboBox>
#include <QImage>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace
{

// Builds small projects in a folder of their own and checks what the engine hands to Qt. One test
// plots into a QImage through TMPainterTarget and reads single pixels; the other fills a combo box
// and a tree through their adapters and reads the items. Both add their lines with the Line
// helper, whose returned set number is what the list items must carry as data. The fixture starts
// the QApplication before any widget or painter exists and removes the folder afterwards.
class ProjectPlot : public ::testing::Test
{
protected:
    ProjectPlot()
    {
        GuiTestApp();
        std::random_device rd;
        // A random suffix gives every test its own folder, so project files of parallel runs do
        // not meet.
        folder_ = std::filesystem::temp_directory_path() / ("kve-plot-" + std::to_string(rd()));
        std::filesystem::create_directories(folder_);
    }
    ~ProjectPlot() override
    {
        // The overload with an error code does not throw, which a destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string File(const char* name) const { return (folder_ / name).string(); }

    int Line(CTMProjectFile& p, double x1, double y1, double x2, double y2, int colour, const char* name)
    {
        const double xs[] = {x1, x2}, ys[] = {y1, y2}, zs[] = {0.0, 0.0};
        const int set = p.AddSet(xs, ys, zs, 2, name, -1, -1);
        TMRecordInfo info = {};
        // Reads the whole record and changes only the colour, so that writing it back keeps the
        // other fields.
        p.GetRecordInfo(set, &info);
        info.colour = colour;
        p.SetRecordInfo(set, &info);
        return set;
    }

    std::filesystem::path folder_;
};

} // namespace

TEST_F(ProjectPlot, LinesLandOnTheirPixelsInTheirColours)
{
    // The colour table is shared by the process; the reset makes the colours below independent of
    // earlier changes.
    Kve::TM::ResetColourTable();
    CTMProjectFile p(File("plot.pro").c_str(), 1, 0, 1);
    Line(p, 0.0, 50.0, 100.0, 50.0, 12, "EAST");  // light red
    Line(p, 50.0, 0.0, 50.0, 100.0, 10, "NORTH"); // light green
    Line(p, 0.0, 0.0, 100.0, 100.0, 1, "DIAGONAL"); // dark blue
    p.AddPoint(80.0, 20.0, 0.0, 0.0, false, -1);
    p.SetPointMarkerStyle(3);

    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TMPainterTarget target(painter, image.rect());
        // 120 units on 200 pixels make 0.6 units a pixel: x lands at (x + 10) / 0.6 and y, counted
        // from the top, at (110 - y) / 0.6. So 50 falls on pixel 100 in both directions.
        p.PlotToDC(target, nullptr, true); // the extents, squared and 1.2 times: -10 .. 110
    }
    const std::string png = std::string(KVE_BINARY_DIR) + "/ui/project_plot.png";
    ASSERT_TRUE(image.save(QString::fromStdString(png)));

    EXPECT_EQ(image.pixelColor(40, 100), QColor(0xFF, 0x55, 0x55));  // on y = 50
    EXPECT_EQ(image.pixelColor(180, 100), QColor(0xFF, 0x55, 0x55));
    EXPECT_EQ(image.pixelColor(100, 40), QColor(0x55, 0xFF, 0x55));  // on x = 50
    EXPECT_EQ(image.pixelColor(100, 170), QColor(0x55, 0xFF, 0x55));
    // This pixel is the point (20, 20).
    EXPECT_EQ(image.pixelColor(50, 150), QColor(0x00, 0x00, 0xAA)); // on y = x
    EXPECT_EQ(image.pixelColor(40, 40), QColor(Qt::white));
    // This pixel is (-4, -4), before the diagonal starts at (0, 0).
    EXPECT_EQ(image.pixelColor(10, 190), QColor(Qt::white)); // outside the lines' extent
    // The point (80, 20) at pixel (150, 150) as a cross.
    const QColor mark = image.pixelColor(151, 150);
    // One pixel right of the centre and one below it lie on the arms; (155, 155) between the arms
    // must stay white, which a filled marker would fail.
    EXPECT_NE(mark, QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(150, 151), mark);
    EXPECT_EQ(image.pixelColor(155, 155), QColor(Qt::white));
}

TEST_F(ProjectPlot, RecordListsFillQtWidgets)
{
    CTMProjectFile p(File("lists.pro").c_str(), 1, 0, 1);
    QComboBox combo;
    ComboBoxList comboList(combo);
    // The result counts records, not items: an empty project returns 0 yet leaves one placeholder
    // item in the disabled box.
    EXPECT_EQ(p.FillRecordCombo(comboList, 1, false), 0);
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), " No Line found");
    EXPECT_FALSE(combo.isEnabled());
    const int set = Line(p, 0.0, 0.0, 10.0, 0.0, 1, "ONE");
    EXPECT_EQ(p.FillRecordCombo(comboList, 1, false), 1);
    EXPECT_TRUE(combo.isEnabled());
    // The item's data leads from the chosen entry back to its set.
    EXPECT_EQ(combo.itemData(0).toLongLong(), set);

    QTreeWidget tree;
    tree.resize(300, 200);
    TreeWidgetListCtrl ctrl(tree);
    EXPECT_EQ(p.FillRecordListCtrl(ctrl, 1, true, false), 1);
    EXPECT_EQ(tree.columnCount(), 2);
    EXPECT_EQ(tree.headerItem()->text(0), "Line");
    EXPECT_EQ(tree.headerItem()->text(1), "Layer");
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "ONE");
    // Line passes no layer name, so this one comes from the project.
    EXPECT_EQ(tree.topLevelItem(0)->text(1), "SURVEYLINES");
    EXPECT_EQ(tree.topLevelItem(0)->data(0, Qt::UserRole).toLongLong(), set);
}
