// A populated grid painted offscreen (kept as a PNG for a look by eye) with
// pixel probes, and a long grid printed to PDF and read back with poppler.
#include "core/ColourTable.h"
#include "ui/BtnDataBase.h"
#include "ui/ComboBoxColor.h"
#include "ui/GridCellComboColor.h"
#include "ui/GridCellMaskedEdit.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"
#include "ui/ImageList.h"
#include "ui/SysColours.h"
#include "GuiTestApp.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

namespace
{

// Paints a fully set up grid and prints a long one, then checks the results from outside the grid.
// The painting tests share one fixture: its constructor sets up cells, selection, focus and sort
// column in a fixed order, a test grabs an image, and pixels at positions taken from the cell or
// list rectangles are compared with colours looked up at run time. The cell numbers are agreed
// between fixture and tests, so moving something in the fixture moves what the probes must look
// at. The printing test builds its own grid and judges the PDF by the text that command line tools
// print about it.
std::string RunCommand(const std::string& command)
{
    std::string output;
    // A pipe that cannot be opened and a command that prints nothing both give an empty string.
    // The exit status is dropped and the error stream is not captured, so callers can judge by the
    // text alone.
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// Outside the image Qt returns an invalid colour, which equals no valid one, so an equality probe
// that misses the image fails.
QColor Pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

/// Every cell kind, a selection, the focus and a sort column.
struct Populated
{
    std::unique_ptr<CGridCtrl> grid;
    // Buttons and images are handed over by plain pointer, so they are members and not locals of
    // the constructor.
    CBtnDataBase buttons;
    std::unique_ptr<CImageList> images;

    Populated()
    {
        // Widgets and pixmaps need the application object first. That is why the grid and the
        // image list are held by pointer and created only after this call.
        GuiTestApp();
        grid = std::make_unique<CGridCtrl>();
        grid->setFrameShape(QFrame::NoFrame);
        grid->resize(700, 250);
        images = std::make_unique<CImageList>(16, 16);
        for (int i = 0; i < 16; ++i)
        {
            QPixmap p(16, 16);
            // Hues run from 0 to 15 * 22 = 330, below Qt's limit of 360, so each image gets a
            // valid colour of its own.
            p.fill(QColor::fromHsv(i * 22, 200, 220));
            images->Add(p);
        }
        InitGridControl(*grid, 6, 9, nullptr, images.get(), 1, 1, false);
        const char* heads[] = {"#", "Name", "Value", "Kind", "Colour", "More"};
        for (int c = 0; c < 6; ++c)
            SetGridCellKind(*grid, &buttons, 0, c, GCK_TEXT, heads[c], DT_CENTER, 0, -1, nullptr, nullptr, false);
        for (int r = 1; r < 9; ++r)
            SetGridCellKind(*grid, &buttons, r, 0, GCK_TEXT, std::to_string(r), DT_CENTER, 0, -1, nullptr, nullptr, false);
        const std::vector<std::string> units{"Metre", "Foot"};
        const std::vector<std::uint32_t> values{1, 2};
        SetGridCellKind(*grid, &buttons, 1, 1, GCK_TEXT, "Plain text", 0, 0, -1, nullptr, nullptr, false);
        SetGridCellKind(*grid, &buttons, 1, 2, GCK_READONLY_TEXT, "read only", 0, 0, -1, nullptr, nullptr, false);
        SetGridCellKind(*grid, &buttons, 1, 3, GCK_CHECK, "Check", 0, 0, -1, nullptr, nullptr, false);
        SetGridCellKind(*grid, &buttons, 1, 4, GCK_COMBO, "Metre", 0, 0, -1, &units, &values, false);
        SetGridCellKind(*grid, &buttons, 1, 5, GCK_BROWSE, "", 0, 0, -1, nullptr, nullptr, false);
        SetGridCellKind(*grid, &buttons, 2, 1, GCK_TEXT, "Selected", 0, 0, -1, nullptr, nullptr, false);
        // Stays empty: with a text here, the highlight probe near the cell's lower left corner
        // could meet a glyph.
        SetGridCellKind(*grid, &buttons, 2, 2, GCK_TEXT, "", 0, 0, -1, nullptr, nullptr, false);
        SetGridCellKind(*grid, &buttons, 2, 3, GCK_TIME, "", 0, 0, -1, nullptr, nullptr, false);
        SetGridCellKind(*grid, &buttons, 2, 4, GCK_DATE, "", 0, 0, -1, nullptr, nullptr, false);
        SetGridCellKind(*grid, &buttons, 2, 5, GCK_SPIN, "7", DT_RIGHT, 0, -1, nullptr, nullptr, false);
        SetGridCellKind(*grid, &buttons, 3, 1, GCK_MASKED, "", 0, 0, -1, nullptr, nullptr, false);
        // A cell of another class makes the cast null, and the value is then skipped without
        // failing the test. The same holds for the colour cells below.
        if (auto* masked = dynamic_cast<CGridCellMaskedEdit*>(grid->GetCell(3, 1)))
            masked->SetLatLon(52, 5, 30.25f, 'N', false, MASK_DMS);
        SetGridCellKind(*grid, &buttons, 3, 2, GCK_TEXT | GCK_IMAGE, "5", 0, 0, -1, nullptr, nullptr, false);
        SetGridCellKind(*grid, &buttons, 3, 3, GCK_BROWSE | GCK_INFO, "C:\\data", 0, 0, -1, nullptr, nullptr, false);
        SetGridCellKind(*grid, &buttons, 3, 4, GCK_CHECK | GCK_DISABLED, "Off", 0, 0, -1, nullptr, nullptr, false);
        SetGridCellKind(*grid, &buttons, 3, 5, GCK_BUTTON_TEXT, "Run", 0, 0, -1, nullptr, nullptr, false);
        grid->SetCellType(4, 4, RuntimeCellClass<CGridCellComboColorS52>());
        if (auto* s52 = dynamic_cast<CGridCellComboColorS52*>(grid->GetCell(4, 4)))
            s52->SetColourValue(2);
        grid->SetCellType(5, 4, RuntimeCellClass<CGridCellComboColorVGA>());
        if (auto* vga = dynamic_cast<CGridCellComboColorVGA*>(grid->GetCell(5, 4)))
            vga->SetColourValue(9);
        grid->SetCellType(6, 4, RuntimeCellClass<CGridCellComboColorRGBCustom>());
        if (auto* rgb = dynamic_cast<CGridCellComboColorRGBCustom*>(grid->GetCell(6, 4)))
        {
            rgb->SetColourName(RGB(255, 128, 0), "Deep Orange");
            // RGB keeps red in the lowest byte, so this is 255 + 128 * 256 = 33023, which fits a
            // signed 32-bit value unchanged.
            rgb->SetColourValue(std::int32_t(RGB(255, 128, 0)));
        }
        // The text tells the position, from 41 in row 4, column 1 to 83 in row 8, column 3. Column
        // 4 is left out because it holds the colour cells.
        for (int r = 4; r < 9; ++r)
            for (int c = 1; c < 4; ++c)
                grid->SetItemText(r, c, std::to_string(r * 10 + c));
        grid->SetItemText(7, 1, "A text much too long to fit into its cell");
        grid->SetRedrawEnabled(true, true);
        // The fixed widths must follow the automatic sizing, which would otherwise replace them.
        grid->AutoSizeColumns();
        for (int r = 0; r < 9; ++r)
            grid->SetRowHeight(r, 22);
        grid->SetColumnWidth(3, 110);
        grid->SetColumnWidth(4, 120);
        grid->SetColumnWidth(5, 90);
        // Selects rows 2 to 3 in columns 1 to 2. The focus goes to row 5, outside that block, so
        // highlight and focus frame can be probed separately, and cell (6, 2) has neither.
        grid->SetSelectedRange(2, 1, 3, 2);
        grid->SetFocusCell(5, 2);
        grid->SetSortColumn(2);
        grid->SetSortAscending(true);
        grid->show();
    }

    QImage Render()
    {
        // Only the viewport is grabbed, so cell rectangles index the image directly. The common
        // format lets two renderings be compared pixel by pixel.
        return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

TEST(GridRender, PopulatedGridShowsSelectionLinesFocusAndSortArrow)
{
    Populated p;
    CGridCtrl& grid = *p.grid;
    const QImage image = p.Render();
    const std::string png = std::string(KVE_BINARY_DIR) + "/ui/grid_render.png";
    ASSERT_TRUE(image.save(QString::fromStdString(png)));

    // Highlight inside a selected cell that is not the focus.
    CRect rect;
    ASSERT_TRUE(grid.GetCellRect(2, 2, rect));
    // Three pixels in from the left and bottom edges keeps the probe off the grid lines.
    EXPECT_EQ(Pixel(image, rect.left + 3, rect.bottom - 3), ToQColor(GetSysColor(COLOR_HIGHLIGHT)));

    // A vertical grid line at the right edge of an unselected plain cell.
    ASSERT_TRUE(grid.GetCellRect(6, 2, rect));
    // The right and bottom of a cell rectangle are inclusive: the lines lie on those very pixels.
    // Probing at mid-height and mid-width stays clear of the corners.
    EXPECT_EQ(Pixel(image, rect.right, (rect.top + rect.bottom) / 2), ToQColor(grid.GetGridLineColor()));
    EXPECT_EQ(Pixel(image, (rect.left + rect.right) / 2, rect.bottom), ToQColor(grid.GetGridLineColor()));

    // The focus frame in the text colour along the focus cell's left edge.
    ASSERT_TRUE(grid.GetCellRect(5, 2, rect));
    EXPECT_EQ(Pixel(image, rect.left, (rect.top + rect.bottom) / 2), ToQColor(GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_NE(Pixel(image, rect.left + 3, (rect.top + rect.bottom) / 2), ToQColor(GetSysColor(COLOR_HIGHLIGHT)));

    // The sort arrow: outline pixels in the shadow colour at the right of the
    // sort column's header, absent without a sort column (the centred
    // heading moves left a little to make room).
    ASSERT_TRUE(grid.GetCellRect(0, 2, rect));
    // The first image was taken with the sort column set, so the two renderings differ by the
    // arrow and the shifted heading.
    grid.SetSortColumn(-1);
    const QImage plain = p.Render();
    int changed = 0, shadow = 0;
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x)
            if (image.pixel(x, y) != plain.pixel(x, y))
            {
                ++changed;
                // The shifted heading also counts as changed, so the arrow is recognised by its
                // colour in the header's right half.
                if (x > (rect.left + rect.right) / 2 && Pixel(image, x, y) == ToQColor(GetSysColor(COLOR_BTNSHADOW)))
                    ++shadow;
            }
    EXPECT_GT(changed, 5);
    EXPECT_GT(shadow, 3);
}

TEST(GridRender, LongGridPrintsPagesWithFooters)
{
    GuiTestApp();
    // One heading row and 200 data rows. The last one reads "depth 600" (200 * 3), and finding
    // that text below shows that printing reached the end.
    CGridCtrl grid(201, 3, 1, 1);
    for (int r = 1; r < 201; ++r)
    {
        grid.SetItemText(r, 0, std::to_string(r));
        grid.SetItemText(r, 1, "depth " + std::to_string(r * 3));
        grid.SetItemText(r, 2, "row " + std::to_string(r));
    }
    grid.SetItemText(0, 1, "Depth");
    grid.SetItemText(0, 2, "Text");
    grid.AutoSizeColumns();
    // Wide enough for the footer's page number and date side by side.
    grid.SetColumnWidth(1, 220);
    grid.SetColumnWidth(2, 220);
    const std::string pdf = std::string(KVE_BINARY_DIR) + "/ui/grid_print.pdf";
    const int pages = grid.PrintToPdf(pdf);
    ASSERT_GT(pages, 1);
    // The quotes keep a path with spaces in one piece. The output needs a named string because the
    // match refers into it.
    const std::string info = RunCommand("pdfinfo '" + pdf + "'");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))"))) << info;
    EXPECT_EQ(std::stoi(match[1]), pages);
    const std::string text = RunCommand("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("Page 1 of " + std::to_string(pages)), std::string::npos);
    EXPECT_NE(text.find("Page " + std::to_string(pages) + " of " + std::to_string(pages)), std::string::npos);
    EXPECT_NE(text.find("depth 600"), std::string::npos);
    // The search is case sensitive, so the "depth" of the data rows cannot stand in for the
    // heading.
    EXPECT_NE(text.find("Depth"), std::string::npos);
}

TEST(GridRender, ColourListShowsSwatchesBesideNames)
{
    Populated p;
    CGridCtrl& grid = *p.grid;
    grid.OnEditCell(4, 4, {-1, -1}, VK_LBUTTON);
    auto* list = grid.viewport()->findChild<CComboBoxColor*>();
    ASSERT_NE(list, nullptr);
    // The popup has to be open before its item rectangles and its rendering are used.
    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible());
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    // A new QImage has undefined contents, so it is filled before the view is rendered onto it.
    image.fill(Qt::white);
    view->viewport()->render(&image);
    ASSERT_TRUE(image.save(QString::fromStdString(std::string(KVE_BINARY_DIR) + "/ui/grid_colour_list.png")));
    // Entry 2 is "Red": its swatch shows the table's colour.
    const QRect item = view->visualRect(list->model()->index(2, 0));
    ASSERT_FALSE(item.isEmpty());
    // The row in the list is also the index into the colour table. Eight pixels from the left at
    // mid-height falls on the swatch, not on the name.
    EXPECT_EQ(Pixel(image, item.left() + 8, item.center().y()), ToQColor(GetColourTableEntry(2, 1)));
    list->TakeChoice();
}
