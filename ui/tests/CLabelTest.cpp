// The painted label and the simple link: gradient bands, emboss direction,
// text flashing, text placement, link clicks; a labels dialog grabbed offscreen.
#include "ui/CHyperlinkStatic.h"
#include "ui/CLabel.h"
#include "ui/KveLabel.h"
#include "ui/SysColours.h"
#include "GuiTestApp.h"

#include <QDialog>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Paints labels off screen or sends them clicks, then checks the pixels, signals and opened links
// that come back. The text tests share one path: Crisp prepares a label, the setters add colours
// and styles, Grab turns the painted widget into an image, and PixelBox reduces that image to the
// box around the black or red pixels, whose edges tell where the text landed. Crisp also sets the
// size, so a test that wants another height must resize after it. The click tests replace the
// shell opener, so a link ends in a local variable instead of a browser. Each test calls
// GuiTestApp before it makes its first widget.
constexpr COLORREF kRed = 0x0000FF;
// A COLORREF keeps red in the low byte and blue in the third, the reverse of the usual RRGGBB
// notation, so 0xFF0000 is blue here.
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0x808080;

// Bounding box of the pixels matching `match`.
template <class Match> QRect PixelBox(const QImage& image, Match match)
{
    // Starts as a null rectangle, which united() ignores, so the first match sets the box and
    // later ones widen it. Without a match it stays null, and callers test that with isEmpty() or
    // isNull().
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.pixelColor(x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The limit of 60 leaves a wide gap to the grey ground at 128, so a ground pixel is not taken for
// text.
bool IsBlack(const QColor& c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; }
bool IsRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

// A label with crisp (not antialiased) text so pixel colours are exact.
CLabel& Crisp(CLabel& label)
{
    // Works on a copy of the font; without the SetLogFont below, the changes would not reach the
    // label.
    QFont font = label.LogFont();
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPointSize(14);
    label.SetLogFont(font);
    // Overwrites any earlier size. 160 is the width that the right-edge and centre checks in the
    // tests below count with.
    label.resize(160, 40);
    return label;
}

// QWidget::grab() renders the widget without needing it on a screen. RGB32 has no alpha, so the
// colours compare directly with opaque ones.
QImage Grab(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

} // namespace

TEST(CLabel, FillsAGradientInBandsEndingAtTheRightEdge)
{
    GuiTestApp();
    QImage image(60, 4, QImage::Format_RGB32);
    // Green occurs in neither end colour, so any pixel outside the filled rectangle that was
    // touched would show.
    image.fill(Qt::green);
    QPainter painter(&image);
    // The result is the number of bands drawn: 50 pixels give 50 bands of one pixel each.
    EXPECT_EQ(CLabel::FillGradient(painter, QRect(5, 0, 50, 4), kRed, kBlue), 50);
    // A rectangle without width yields no bands, and the division by the band count must not be
    // reached with 0.
    EXPECT_EQ(CLabel::FillGradient(painter, QRect(0, 0, 0, 4), kRed, kBlue), 0);
    painter.end();
    EXPECT_EQ(image.pixelColor(4, 1), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(5, 1), QColor(255, 0, 0));
    // 50 bands of one pixel: each steps 255/50 in 8.8 fixed point.
    const int step = (255 << 8) / 50;
    // The step is 65280 / 50 = 1305 after truncation. Band 25 gives red (65280 - 32625) >> 8 = 127
    // and blue 32625 >> 8 = 127. Band 49 gives red 5 and blue 249, so the last band comes close to
    // the end colour without reaching it.
    for (int band : {1, 25, 49})
        EXPECT_EQ(image.pixelColor(5 + band, 1), QColor((65280 - band * step) >> 8, 0, (band * step) >> 8))
            << band;
    // The rectangle covers x 5 to 54, so 55 is the first pixel to the right of it and must still
    // be green.
    EXPECT_EQ(image.pixelColor(55, 1), QColor(Qt::green));

    // 200 px wide: 100 bands of two pixels, the last reaching the edge.
    QImage wide(200, 1, QImage::Format_RGB32);
    QPainter widePainter(&wide);
    EXPECT_EQ(CLabel::FillGradient(widePainter, wide.rect(), 0, kWhite), 100);
    widePainter.end();
    // Pixels 0 and 1 share a band and pixel 2 opens the next. With 100 bands the step is 652, and
    // 652 >> 8 = 2, so neighbouring bands do differ by a visible amount.
    EXPECT_EQ(wide.pixelColor(0, 0), wide.pixelColor(1, 0));
    EXPECT_NE(wide.pixelColor(1, 0), wide.pixelColor(2, 0));
    EXPECT_EQ(wide.pixelColor(199, 0), wide.pixelColor(198, 0));
}

TEST(CLabel, EmbossDrawsTheSecondTextOnePixelRightDownOrLeftUp)
{
    GuiTestApp();
    for (bool raised : {true, false})
    {
        CLabel label("HEIM");
        // Grey ground, black text and red second text: each of the two predicates picks out one
        // text and leaves the ground aside.
        Crisp(label).SetBackground(kGrey).SetForeColor(0).SetEmbossColor(kRed).SetEmbossed(true, raised);
        const QImage image = Grab(label);
        const QRect black = PixelBox(image, IsBlack);
        const QRect red = PixelBox(image, IsRed);
        // An empty box still has edges (left 0, right -1), and comparing those would say nothing
        // about the offset.
        ASSERT_FALSE(black.isEmpty());
        ASSERT_FALSE(red.isEmpty());
        // Raised puts the red text one pixel right and down, measured at the left and top edges.
        // Otherwise it lies one pixel left and up, measured at the right and bottom edges.
        if (raised)
        {
            EXPECT_EQ(red.left(), black.left() + 1);
            EXPECT_EQ(red.top(), black.top() + 1);
        }
        else
        {
            EXPECT_EQ(red.right(), black.right() - 1);
            EXPECT_EQ(red.bottom(), black.bottom() - 1);
        }
    }
}

TEST(CLabel, FlashingTextVanishesEveryOtherTick)
{
    GuiTestApp();
    CLabel label("Flash");
    Crisp(label).SetBackground(kWhite).SetForeColor(0);
    // Proves that the text is visible before flashing starts; without this the empty boxes below
    // could have another cause.
    ASSERT_FALSE(PixelBox(Grab(label), IsBlack).isEmpty());
    // Flashing begins in the off phase, so the text is gone at once and not after the first tick.
    label.BlinkText(true);
    EXPECT_TRUE(label.TimerRunning());
    EXPECT_EQ(label.FlashKind(), 1);
    EXPECT_TRUE(PixelBox(Grab(label), IsBlack).isEmpty()); // drawn in the background colour
    // Calling the tick by hand flips the phase without waiting for the running timer.
    label.OnFlashTimer();
    EXPECT_FALSE(PixelBox(Grab(label), IsBlack).isEmpty());
    label.OnFlashTimer();
    EXPECT_TRUE(PixelBox(Grab(label), IsBlack).isEmpty());
    // Stopped while the text is hidden: the label must come back visible and not freeze in the off
    // phase.
    label.BlinkText(false);
    EXPECT_FALSE(label.TimerRunning());
    EXPECT_EQ(label.FlashKind(), 0);
    EXPECT_FALSE(PixelBox(Grab(label), IsBlack).isEmpty());
    // Restarting resets the phase to off.
    label.OnFlashTimer();
    // The tick above flipped the phase while flashing was off. The restart has to discard that,
    // since phase false is the one in which the text is hidden.
    label.BlinkText(true);
    EXPECT_FALSE(label.FlashPhase());
}

TEST(CLabel, CentreImageStyleCentresOneLineButNotSeveral)
{
    GuiTestApp();
    CLabel label("Mid");
    Crisp(label).SetBackground(kWhite).SetForeColor(0);
    // At 80 pixels high the middle (40) is well away from the top, so centred and top-aligned text
    // can be told apart.
    label.resize(160, 80);
    label.SetStaticStyle(SS_CENTERIMAGE);
    const QRect single = PixelBox(Grab(label), IsBlack);
    // The tolerance of 4 allows for the ink of the letters not being centred within the font's
    // line height.
    EXPECT_NEAR(single.center().y(), 40, 4);
    EXPECT_NEAR(single.center().x(), 80, 4);
    // A line break in the text ends the vertical centring: the first line moves up to the top
    // edge, within 10 pixels.
    label.ChangeText("Top\r\nline");
    const QRect twoLines = PixelBox(Grab(label), IsBlack);
    EXPECT_LT(twoLines.top(), 10);
    label.SetStaticStyle(SS_RIGHT);
    label.ChangeText("Right");
    EXPECT_GT(PixelBox(Grab(label), IsBlack).right(), 150);
}

TEST(CLabel, ClicksOpenTheLinkOrNotifyTheParent)
{
    GuiTestApp();
    struct Case
    {
        int mode; // 0 none, 1 web, 2 mail
        bool notify;
        // Left empty, the caption itself serves as the target.
        QString target;
        // An empty string here means that the opener must not be called at all.
        std::string opened;
        int notifications;
    };
    // With notify set, the click emits the signal instead of opening the target. Mail mode puts
    // mailto: before the target, while web mode passes it on unchanged.
    const Case cases[] = {
        {0, false, {}, "", 0},
        {1, false, {}, "www.example.org", 0},
        {1, false, "https://example.org/x", "https://example.org/x", 0},
        {2, false, {}, "mailto:www.example.org", 0},
        {1, true, {}, "", 1},
        {2, true, {}, "", 1},
    };
    for (const Case& c : cases)
    {
        CLabel label("www.example.org", nullptr, 1234);
        label.resize(160, 30);
        std::string opened;
        // Records the target and reports success, which keeps the click from reaching the
        // desktop's real handler.
        label.SetShellOpener([&](const std::string& target) {
            opened = target;
            return true;
        });
        if (c.mode == 1)
            label.EnableWebLink(true, c.notify);
        if (c.mode == 2)
            label.EnableMailLink(true, c.notify);
        label.SetLinkTarget(c.target);
        // A spy counts from its construction on, so it has to exist before the click.
        QSignalSpy spy(&label, &CLabel::Notify);
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(opened, c.opened) << c.mode << c.notify;
        // Must stop the test on a mismatch, because spy[0] below is valid only if a signal
        // arrived.
        ASSERT_EQ(spy.count(), c.notifications);
        if (c.notifications)
        {
            // The signal carries the id given to the constructor, which tells a parent with
            // several labels which one was clicked.
            EXPECT_EQ(spy[0][0].toInt(), 1234);
            EXPECT_EQ(spy[0][1].toInt(), 33280);
        }
    }
    // Switching the link off removes the notify style: clicks do nothing.
    CLabel label("x");
    label.EnableWebLink(true).EnableWebLink(false);
    EXPECT_EQ(label.StaticStyle() & SS_NOTIFY, 0);
}

TEST(CLabel, FontSettersChangeTheDescription)
{
    GuiTestApp();
    CLabel label("Font");
    label.SetBold(true).SetItalic(true).SetUnderlined(true).SetStrikeThrough(true).SetPointSize(16);
    // Face names are cut to 31 characters, the room a Windows LOGFONT has beside its terminating
    // null: 40 letters go in and 31 stay.
    label.SetFaceName(QString(40, 'a'));
    EXPECT_EQ(label.LogFont().weight(), QFont::Bold);
    EXPECT_TRUE(label.LogFont().italic());
    EXPECT_TRUE(label.LogFont().underline());
    EXPECT_TRUE(label.LogFont().strikeOut());
    EXPECT_EQ(label.LogFont().pointSize(), 16);
    EXPECT_EQ(label.LogFont().family().size(), 31);
    // The description and the font of the widget must stay equal, or text would be painted in
    // another font than LogFont() reports.
    EXPECT_EQ(label.font(), label.LogFont());
    label.SetBold(false);
    EXPECT_EQ(label.font().weight(), QFont::Normal);
}

TEST(CHyperlinkStatic, OpensOnlyOnTheMeasuredCaption)
{
    GuiTestApp();
    QWidget parent;
    // The parent matters: the link takes its font from there, as the orphan at the end of this
    // test shows.
    CHyperlinkStatic link("Home page", &parent);
    link.resize(300, 30);
    link.SetLinkTarget("https://example.org");
    std::vector<std::string> opened;
    link.SetShellOpener([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    EXPECT_FALSE(link.IsOverCaption(QPoint(2, 2))); // not measured yet
    // The label is 300 pixels wide but its caption is much shorter, so x 290 hits the widget and
    // misses the text. Such a click must not open the link.
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(290, 5)); // right of the text
    EXPECT_TRUE(opened.empty());
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 5));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org"});
    EXPECT_TRUE(link.IsOverCaption(QPoint(3, 5)));
    // Delivers a move without buttons straight to the link and returns when it is handled, so the
    // cursor can be read on the next line.
    const auto move = [&](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, at, link.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(&link, &event);
    };
    move(QPoint(5, 5));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    move(QPoint(290, 5));
    EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);

    // Blue, underlined caption.
    const QImage image = Grab(link);
    EXPECT_FALSE(PixelBox(image, [](const QColor& c) { return c.blue() > 200 && c.red() < 80; }).isEmpty());

    // Without a target nothing opens; without a parent font nothing is measured.
    link.SetLinkTarget({});
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 5));
    // Still the one entry from the first click on the caption.
    EXPECT_EQ(opened.size(), 1u);
    CHyperlinkStatic orphan("Orphan");
    orphan.SetLinkTarget("x");
    orphan.SetShellOpener([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    QTest::mouseClick(&orphan, Qt::LeftButton, {}, QPoint(3, 5));
    // No parent font means no link font, so the caption has no measured area and the click finds
    // nothing, although a target is set.
    EXPECT_FALSE(orphan.HasLinkFont());
    EXPECT_EQ(opened.size(), 1u);
}

TEST(CLabel, LabelsDialogRendersOffscreen)
{
    GuiTestApp();
    QDialog dialog;
    dialog.resize(320, 200);
    // The dialog owns its child controls and deletes them, so none of the new calls here needs a
    // delete.
    auto* title = new CLabel("Export wizard", &dialog);
    title->setGeometry(10, 10, 300, 40);
    title->SetBackground(kRed, kBlue, true).SetForeColor(kWhite).SetPointSize(16).SetBold(true);
    title->SetStaticStyle(SS_CENTERIMAGE);
    auto* embossed = new CLabel("Embossed title", &dialog);
    embossed->setGeometry(10, 60, 300, 40);
    embossed->SetBackground(kGrey).SetForeColor(0).SetPointSize(16).SetEmbossed(true, true);
    embossed->SetStaticEdge(true);
    auto* framed = new CLabel("Framed label, centred", &dialog);
    framed->setGeometry(10, 110, 300, 30);
    framed->SetBackground(kWhite).SetForeColor(0x008000).SetFrame(true);
    framed->SetStaticStyle(SS_CENTER);
    auto* link = new CHyperlinkStatic("https://example.org", &dialog);
    link->setGeometry(10, 155, 300, 25);
    dialog.show();
    const QImage image = Grab(dialog);
    const auto dir = std::filesystem::temp_directory_path() / "kve_ui_png";
    std::filesystem::create_directories(dir);
    // The saved picture is for looking at; the checks below read the image in memory.
    image.save(QString::fromStdString((dir / "labels_dialog.png").string()));
    // Gradient ends: red on the left, blue on the right, above and below the text.
    EXPECT_EQ(image.pixelColor(10, 12), QColor(255, 0, 0));
    // The label spans x 10 to 309. The last band stops just short of pure blue, as in the gradient
    // test, hence limits instead of an exact colour.
    EXPECT_GT(image.pixelColor(308, 12).blue(), 240);
    EXPECT_LT(image.pixelColor(308, 12).red(), 10);
    // Row 95 lies in the embossed label (60 to 99) but below its text, so plain ground is
    // expected.
    EXPECT_EQ(image.pixelColor(200, 95), QColor(128, 128, 128));
    // The frame's black line around the white label.
    EXPECT_EQ(image.pixelColor(10, 125), QColor(0, 0, 0));
    // Two pixels in from the left edge the frame has ended, and the centred text is still far
    // away.
    EXPECT_EQ(image.pixelColor(12, 125), QColor(255, 255, 255));
}

TEST(KveQLabel, KeepsMarginsAndTheStyleAlignmentWhenCentredVertically)
{
    GuiTestApp();
    struct Case
    {
        int style;
        QString text;
        int expectLeftAtMost, expectRightAtLeast; // -1: not checked
        bool verticallyCentred;
    };
    const Case cases[] = {
        // Left-aligned text starts right of the 4-pixel margin.
        {0, "Left", 8, -1, false},
        // Centre-image: one line, vertically centred, still right-aligned,
        // the tab expanded (the text is wider than without it).
        {SS_CENTERIMAGE | SS_RIGHT, "A\tB", -1, 150, true},
        {SS_CENTERIMAGE, "A\tB", 8, -1, true},
    };
    for (const Case& c : cases)
    {
        Kve::QLabel label(c.text);
        Crisp(label).SetBackground(kWhite).SetForeColor(0);
        // Has to follow Crisp, which sets the height to 40.
        label.resize(160, 80);
        label.SetStaticStyle(c.style);
        const QRect box = PixelBox(Grab(label), IsBlack);
        ASSERT_FALSE(box.isNull()) << c.text.toStdString();
        EXPECT_GE(box.left(), 4) << c.style;
        // 155 is the last column before a 4-pixel margin on the right: 160 - 4 - 1.
        EXPECT_LE(box.right(), 155) << c.style;
        if (c.expectLeftAtMost >= 0)
        {
            EXPECT_LE(box.left(), c.expectLeftAtMost) << c.style;
        }
        if (c.expectRightAtLeast >= 0)
        {
            EXPECT_GE(box.right(), c.expectRightAtLeast) << c.style;
        }
        if (c.verticallyCentred)
        {
            EXPECT_NEAR(box.center().y(), 40, 4) << c.style;
            // Two letters alone are narrower than 30 pixels; only an expanded tab makes the box
            // this wide.
            EXPECT_GT(box.width(), 30) << "tab expanded";
        }
        else
            EXPECT_LT(box.top(), 12);
    }
    // The base label centres such text horizontally; this one does not.
    CLabel base("A\tB");
    Crisp(base).SetBackground(kWhite).SetForeColor(0);
    base.resize(160, 80);
    // Same text and style as the second case above, but on the base class, where the right edge
    // stays short of 150.
    base.SetStaticStyle(SS_CENTERIMAGE | SS_RIGHT);
    EXPECT_LT(PixelBox(Grab(base), IsBlack).right(), 150);
}

TEST(KveQLabel, HeaderAndCaptionLooks)
{
    GuiTestApp();
    Kve::QLabel header("Header");
    header.SetHeaderLook();
    EXPECT_EQ(header.LogFont().family(), "Tahoma");
    EXPECT_EQ(header.LogFont().pointSize(), 12);
    EXPECT_TRUE(header.LogFont().bold());
    header.resize(120, 30);
    // The corner pixel is clear of the text and shows the ground colour alone.
    EXPECT_EQ(Grab(header).pixelColor(1, 1), ToQColor(GetSysColor(COLOR_BTNSHADOW)));

    Kve::QLabel caption("Caption");
    caption.SetBackground(kRed);
    // The argument decides about the ground: false leaves the red set before, true replaces it
    // with the window colour.
    caption.SetCaptionLook(false);
    caption.resize(120, 30);
    EXPECT_EQ(Grab(caption).pixelColor(1, 1), QColor(255, 0, 0)); // ground untouched
    caption.SetCaptionLook(true);
    EXPECT_EQ(Grab(caption).pixelColor(1, 1), ToQColor(GetSysColor(COLOR_WINDOW)));
}
