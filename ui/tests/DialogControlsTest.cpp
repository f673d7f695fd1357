// The colour selector's fill, the property host's content lifetime, and a
// demo dialog of the controls grabbed offscreen and probed.
#include "core/MessageNotifier.h"
#include "ui/CCmbColorSelector.h"
#include "ui/CDIB.h"
#include "ui/CKveResourceBitmaps.h"
#include "ui/CPropertyCtrl.h"
#include "ui/CShortcutBarCtrl.h"
#include "ui/KveLabel.h"
#include "ui/SysColours.h"
#include "GuiTestApp.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Checks dialog controls by their state, by the order in which they are destroyed and by their
// painted pixels. Process-wide hooks, the message handler and the modal runner, are swapped for
// lambdas that record what they get; the lambdas hold references to locals, so the previous hook
// is put back before the test ends. The demo dialog at the end joins the controls in one layout,
// grabs it as an image and probes points mapped from each control into dialog coordinates.
TEST(CCmbColorSelector, FillsFromTheColourFileOrTheStandardColours)
{
    GuiTestApp();
    // The process id keeps test runs that overlap from sharing the directory.
    const fs::path dir = fs::temp_directory_path() / ("kve_rgb_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "Rgb.txt").string();
    // A comment, an empty line and a line of blanks surround the one entry, and none of them may
    // become an item. The temporary stream closes at the end of the statement, so the text is on
    // disk before it is read.
    std::ofstream(file) << "! comment\n\n255 250 250\t\tsnow\n            \n";
    CCmbColorSelector fromFile(nullptr, false);
    fromFile.FillColors(file);
    ASSERT_EQ(fromFile.count(), 1);
    EXPECT_EQ(fromFile.itemText(0), "snow");
    // Item data is a COLORREF with red in the low byte: 255, 250 << 8 and 250 << 16.
    EXPECT_EQ(fromFile.itemData(0).toUInt(), 255u | (250u << 8) | (250u << 16));
    fromFile.FillColors(file); // once only
    EXPECT_EQ(fromFile.count(), 1);

    CCmbColorSelector standard(nullptr, false);
    // A missing file is not an error: the 16 standard colours are filled in.
    standard.FillColors((dir / "none.txt").string());
    ASSERT_EQ(standard.count(), 16);
    EXPECT_EQ(standard.itemText(0), "Black");
    EXPECT_EQ(standard.itemText(15), "White");
    // Names match without regard to case. Aqua here is the dark (0, 128, 128), while cyan below is
    // the bright (0, 255, 255).
    standard.SelectColorName("aqua");
    EXPECT_EQ(standard.GetSelectedColor(), 128u << 8 | 128u << 16);
    EXPECT_EQ(standard.GetSelectedText(), "Aqua");
    standard.SelectColor(0x123456); // no such entry: unchanged
    EXPECT_EQ(standard.GetSelectedText(), "Aqua");
    standard.SelectColorName("cyan");
    EXPECT_EQ(standard.GetSelectedColor(), 255u << 8 | 255u << 16);
    EXPECT_TRUE(standard.RemoveColor(0));
    // Black went with the call above, so a second removal reports false. Without black and white,
    // 14 of the 16 are left.
    EXPECT_FALSE(standard.RemoveColorName("black"));
    EXPECT_TRUE(standard.RemoveColorName("WHITE"));
    EXPECT_EQ(standard.count(), 14);
    standard.setCurrentIndex(-1);
    // With nothing selected the result is 0, which is also the value of black, so a caller cannot
    // tell the two apart by it.
    EXPECT_EQ(standard.GetSelectedColor(), 0u);

    // A colour file that cannot be read: standard colours and a message.
    std::vector<std::string> messages;
    // Returns the handler that was set before; it is restored below, because this one writes to a
    // local vector.
    const auto previous = Kve::SetMessageHandler([&](const std::string& text, const std::string&, int) {
        messages.push_back(text);
        return 1;
    });
    fs::permissions(file, fs::perms::none);
    if (!std::ifstream(file)) // root reads anything
    {
        CCmbColorSelector unreadable(nullptr, false);
        unreadable.FillColors(file);
        EXPECT_EQ(unreadable.count(), 16);
        // Has to hold before messages[0] is read.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(file), std::string::npos);
    }
    Kve::SetMessageHandler(previous);
    fs::remove_all(dir);
}

// DestroyContent starts behind the active page, then goes from the first page up to the active
// one, which dies last. With page 2 of 4 active the order is 3, 4, 1, 2.
TEST(CPropertyCtrl, DestroysPagesAfterTheActiveOneFirst)
{
    GuiTestApp();
    CPropertyCtrl host;
    host.resize(200, 100);
    // Without content there is nothing to lay out, and the result says so.
    EXPECT_FALSE(host.RecalcLayout());
    std::vector<std::string> order;
    auto* sheet = new QTabWidget(&host);
    for (int i = 1; i <= 4; ++i)
    {
        auto* page = new QWidget;
        page->setObjectName(QString::number(i));
        // Takes i by value, because the signal fires from the page's destructor, long after the
        // loop has ended.
        QObject::connect(page, &QObject::destroyed, [&order, i] { order.push_back(std::to_string(i)); });
        sheet->addTab(page, QString::number(i));
    }
    sheet->setCurrentIndex(1);
    // A QPointer turns null when its object is deleted, so it can be asked about the sheet after
    // the sheet is gone.
    QPointer<QTabWidget> watch = sheet;
    host.SetContent(sheet);
    EXPECT_TRUE(host.RecalcLayout());
    EXPECT_EQ(sheet->geometry(), QRect(0, 0, 200, 100));

    // A mere child of the host, not its content: the DestroyContent below must leave it alive.
    auto* first = new QWidget(&host);
    QPointer<QWidget> firstWatch = first;
    host.DestroyContent();
    EXPECT_EQ(order, (std::vector<std::string>{"3", "4", "1", "2"}));
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(host.GetContent(), nullptr);

    // Hosting twice: only the second is destroyed.
    auto* second = new QWidget(&host);
    QPointer<QWidget> secondWatch = second;
    host.SetContent(first);
    // Replaces the hosted pointer without deleting the earlier widget. The first one stays a child
    // of the host, which deletes it in the end.
    host.SetContent(second);
    host.DestroyContent();
    EXPECT_FALSE(firstWatch.isNull());
    EXPECT_TRUE(secondWatch.isNull());
}

#include "ui/AboutBoxDlg.h"
#include "ui/CDIBPal.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TEST(AboutBox, CaptionsLinesAndCredits)
{
    GuiTestApp();
    std::vector<AboutBoxSettings> shown;
    std::string caption;
    // Stands in for the modal loop: it receives the finished dialog, copies what is needed and
    // returns 1, which becomes the result of the Show calls. The settings are copied because the
    // dialog belongs to the caller.
    const auto previous = SetModalRunner([&](QDialog& dialog) {
        auto& about = static_cast<CAboutBoxDlg&>(dialog);
        shown.push_back(about.Settings());
        caption = dialog.windowTitle().toStdString();
        return 1;
    });
    EXPECT_EQ(ShowAboutBox("Export", GetModuleFileNameString()), 1);
    EXPECT_EQ(caption, "About Export");
    EXPECT_EQ(ShowAboutBoxExText("Export", "", "Thanks"), 1);
    // The variant with a text sets flag 8, and the same flag below makes the text appear in the
    // credits.
    EXPECT_EQ(shown.back().creditFlags, 8);
    EXPECT_EQ(ShowAboutBoxInfoVersionWithIcon("Display", "", "9.1", 2), 1);
    EXPECT_EQ(shown.back().versionText, "9.1");
    EXPECT_EQ(shown.back().iconIndex, 2);
    // The runner above refers to the local variables, so it must not stay set after this test.
    SetModalRunner(previous);

    // Without version information: empty lines, and the caller's version.
    const AboutBoxTexts plain = MakeAboutBoxTexts({AboutBoxKind::kPlain, "Export", "/nonexistent", 0, "7.2", 0, {}});
    EXPECT_EQ(plain.productLine, "Version 7.2 (Build )");
    const AboutBoxTexts credits =
        MakeAboutBoxTexts({AboutBoxKind::kExtended, "Export", "/nonexistent", 0, "7.2", 8, "Thanks"});
    // The extended box ignores the version 7.2 passed in and leaves the gap blank, where the plain
    // box above shows it.
    EXPECT_EQ(credits.productLine, "Version  (Build )");
    EXPECT_EQ(credits.credits, "\r\n\r\nThanks\r\n");
    EXPECT_EQ(MakeAboutBoxTexts({AboutBoxKind::kExtended, "E", "", 0, {}, 0, {}}).credits, "\r\n\r\n");
    EXPECT_NE(MakeAboutBoxTexts({AboutBoxKind::kExtended, "E", "", 0, {}, 2, {}}).credits.find("3-D model"),
              std::string::npos);
}

namespace
{

// A picture control drawing a bitmap stretched over itself.
class PictureBox : public QWidget
{
public:
    // Keeps a reference, not a copy, so the bitmap has to outlive the widget.
    explicit PictureBox(const CDIB& dib) : m_dib(dib) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_dib.Draw(painter, 0, 0, width(), height());
    }

private:
    const CDIB& m_dib;
};

} // namespace

TEST(DialogControls, DemoDialogGrabbedOffscreen)
{
    GuiTestApp();
    // Declared before the dialog and so destroyed after it, as the picture box refers to it until
    // the end.
    CDIB dib;
    ASSERT_TRUE(dib.Create(4, 2));
    for (int x = 0; x < 4; ++x)
    {
        *dib.GetPixelAddress(x, 0) = 249; // red top row
        *dib.GetPixelAddress(x, 1) = 252; // blue bottom row
    }
    QWidget dialog;
    dialog.setWindowTitle("Demo");
    auto* layout = new QVBoxLayout(&dialog);
    auto* colours = new CCmbColorSelector(&dialog, false);
    colours->FillColors("/nonexistent/Rgb.txt");
    colours->SelectColorName("Lime");
    layout->addWidget(colours);
    auto* host = new CPropertyCtrl(&dialog);
    host->setFixedHeight(80);
    layout->addWidget(host);
    // Made without a parent; adding it to the layout hands it over to the dialog.
    auto* picture = new PictureBox(dib);
    picture->setFixedSize(80, 40);
    layout->addWidget(picture);
    auto* header = new Kve::QLabel("Header label");
    header->SetHeaderLook();
    header->setFixedHeight(28);
    layout->addWidget(header);
    std::unique_ptr<CImageList> icons(CKveResourceBitmaps::CreateImageList({7138, 7095, 7135}, 0));
    auto* bar = new CShortcutBarCtrl;
    bar->setFixedHeight(130);
    for (const char* name : {"Layout", "Items"})
    {
        // The group gets a plain pointer to the icons, while the unique_ptr above keeps the
        // ownership.
        const int g = bar->AddGroup(name, icons.get(), nullptr, BGF_SELECTIONFRAME);
        for (int i = 0; i < 3; ++i)
            bar->GetGroup(g)->InsertItem(-1, QString("Page %1").arg(i), i);
    }
    bar->SelectItem(0, 1);
    layout->addWidget(bar);
    dialog.resize(260, 420);
    dialog.show();
    auto* sheet = new QTabWidget(host);
    sheet->addTab(new QLabel("First page"), "General");
    sheet->addTab(new QWidget, "Colours");
    // Set after the dialog is shown, so the host already has its size from the layout when
    // RecalcLayout fits the sheet into it.
    host->SetContent(sheet);
    host->RecalcLayout();
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();

    const QImage image = dialog.grab().toImage();
    ASSERT_TRUE(image.save(QString::fromStdString(std::string(KVE_BINARY_DIR) + "/ui/dialog_controls.png")));
    const QPoint pictureAt = picture->mapTo(&dialog, QPoint(0, 0));
    // Two bitmap rows stretched over 40 pixels give 20 each, so y 5 falls in the red one and y 35
    // in the blue one.
    EXPECT_EQ(image.pixelColor(pictureAt + QPoint(40, 5)), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(pictureAt + QPoint(40, 35)), QColor(0, 0, 255));
    EXPECT_EQ(colours->GetSelectedText(), "Lime");
    const QPoint headerAt = header->mapTo(&dialog, QPoint(0, 0));
    EXPECT_EQ(image.pixelColor(headerAt + QPoint(2, 2)), ToQColor(GetSysColor(COLOR_BTNSHADOW)));
    // The shortcut bar: the open group's first icon and the second group's
    // header at the bottom.
    const QPoint barAt = bar->mapTo(&dialog, QPoint(0, 0));
    QRect first, items;
    bar->GetItemRect(0, 0, first);
    bar->GetGroupHeaderRect(1, items);
    // The icon starts 2 pixels in from the left and is centred by its height of 15. Adding (8, 7)
    // reaches its middle, which is compared with the same pixel of the source image.
    EXPECT_EQ(image.pixel(barAt + QPoint(first.left() + 2 + 8, first.top() + (first.height() - 15) / 2 + 7)),
              icons->Image(0).toImage().pixel(8, 7));
    // With the first group open, the header of the second is pushed down to the last row of the
    // bar.
    EXPECT_EQ(items.bottom(), bar->height() - 1);
    EXPECT_EQ(image.pixelColor(barAt + QPoint(3, items.top() + 3)), ToQColor(bar->HeaderFaceColour()));

    // The open list draws swatches through the item delegate.
    QImage item(120, 20, QImage::Format_RGB32);
    item.fill(Qt::white);
    {
        QPainter painter(&item);
        // No view is involved, so the fields that a view would fill in are set by hand.
        QStyleOptionViewItem option;
        option.rect = item.rect();
        option.state = QStyle::State_Enabled;
        option.palette = colours->palette();
        option.fontMetrics = colours->fontMetrics();
        colours->itemDelegate()->paint(&painter, option, colours->model()->index(colours->currentIndex(), 0));
    }
    ASSERT_TRUE(item.save(QString::fromStdString(std::string(KVE_BINARY_DIR) + "/ui/colour_selector_item.png")));
    // Lime, selected above, fills the swatch; at x 60 the swatch has ended and the list's base
    // colour shows.
    EXPECT_EQ(item.pixelColor(10, 10), QColor(0, 255, 0));
    EXPECT_EQ(item.pixelColor(2, 10), QColor(0, 0, 0)); // the frame
    EXPECT_EQ(item.pixelColor(60, 1), colours->palette().color(QPalette::Base));
}
