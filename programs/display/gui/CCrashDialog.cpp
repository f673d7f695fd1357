/*
 * Lays out a fixed-size message from dialog units, with the names filled into its texts. The
 * headline is painted by paintEvent on a white band at the top, while the three paragraphs below
 * are child labels. The folder button counts the press, emits a signal and then asks the desktop
 * to open the folder, leaving the dialog open; Dismiss closes it.
 */
#include "programs/display/gui/CCrashDialog.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace Kve
{

namespace
{

// Dialog units of the message's layout become pixels at this scale.
constexpr double kScale = 1.75;

// Each value is scaled by itself and its fraction cut off: Units(10, 49, 303, 34) gives x 17, y
// 85, width 530 and height 59.
QRect Units(int x, int y, int w, int h)
{
    return QRect(static_cast<int>(x * kScale), static_cast<int>(y * kScale), static_cast<int>(w * kScale),
                 static_cast<int>(h * kScale));
}

// These texts are read as Latin-1 by Filled, so they must stay within that character set. The line
// break splits the headline into the lines that paintEvent draws one by one.
const char* const kHeadline = "{application} has encountered an unexpected condition and needs to close.\n"
                              "We are sorry for the inconvenience.";
const char* const kTexts[3] = {
    "An unrecoverable error forced the {application} to close. \n\nUnder normal use of the program, this should "
    "not occur. In order to prevent this in the future, please check the following:",
    "- Are you using the most recent version of {product}?\n- Try not to have any unneccessary applications "
    "running.\n- Make sure there is enough memory and disk space for {product} to work with.",
    "In order to ease troubleshooting this problem, {product} has recorded some information about itself and your "
    "system. If you contact KVE technical support you may be asked for those files, so please keep them ready.",
};
// Goes by the same index as kTexts: a text added or moved there needs its place changed here, and
// the loop in the constructor runs over both.
const QRect kTextPlaces[3] = {Units(10, 49, 303, 34), Units(10, 83, 303, 27), Units(10, 109, 303, 36)};

} // namespace

CCrashDialog::CCrashDialog(QWidget* parent, const QString& product, const QString& application,
                           const QString& folder)
    : QDialog(parent), product_(product), application_(application), folder_(folder)
{
    setWindowTitle(application.isEmpty() ? QStringLiteral("Dialog") : application);
    // 320 by 164 units come to 560 by 287 pixels. The size is fixed because the children are
    // placed by absolute geometry, with no layout to move them.
    setFixedSize(Units(0, 0, 320, 164).size());
    headline_ = Filled(kHeadline);
    for (int i = 0; i < 3; ++i)
    {
        texts_[i] = new QLabel(Filled(kTexts[i]), this);
        texts_[i]->setWordWrap(true);
        texts_[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        texts_[i]->setGeometry(kTextPlaces[i]);
    }
    openFolder_ = new QPushButton(QStringLiteral("Open the folder containing these files..."), this);
    openFolder_->setGeometry(Units(9, 146, 168, 14));
    auto* dismiss = new QPushButton(QStringLiteral("Dismiss"), this);
    dismiss->setGeometry(Units(262, 146, 50, 14));
    // Enter then dismisses the message instead of opening the folder.
    dismiss->setDefault(true);
    connect(openFolder_, &QPushButton::clicked, this, &CCrashDialog::OnOpenFolder);
    connect(dismiss, &QPushButton::clicked, this, &QDialog::accept);
}

QString CCrashDialog::Filled(const char* text) const
{
    // Works on a fresh copy, so the template stays unchanged, and replaces every occurrence of a
    // placeholder.
    QString filled = QString::fromLatin1(text);
    filled.replace(QStringLiteral("{product}"), product_);
    filled.replace(QStringLiteral("{application}"), application_);
    return filled;
}

QString CCrashDialog::Text(int index) const
{
    // The range is checked before the array is touched; any other index gives an empty string.
    return index >= 0 && index < 3 ? texts_[index]->text() : QString();
}

void CCrashDialog::OnOpenFolder()
{
    ++folderOpens_;
    // Directly connected receivers run here, before the desktop is asked to open anything.
    emit OpenFolderRequested(folder_);
    // Tests watch the signal; the offscreen platform has no shell to open.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder_));
}

void CCrashDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    // At the fixed height of 287 pixels the band is 57 high, so the first paragraph, at y 85, lies
    // below it.
    const int band = client.height() / 5;
    painter.fillRect(QRect(0, 0, client.width(), band), Qt::white);
    painter.fillRect(QRect(0, band, client.width(), client.height() - band), palette().color(QPalette::Button));
    painter.setPen(Qt::black);
    painter.drawLine(0, band, client.width(), band);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect headline = Units(10, 10, 300, 32);
    const QFontMetrics metrics(font());
    int y = headline.top();
    for (const QString& line : headline_.split(QLatin1Char('\n')))
    {
        // drawText takes the baseline and not the top of the line, hence the added ascent. A line
        // too wide, for instance through a long application name, is cut with an ellipsis instead
        // of running out of the dialog.
        painter.drawText(headline.left(), y + metrics.ascent(),
                         metrics.elidedText(line, Qt::ElideRight, headline.width()));
        y += metrics.height();
    }
}

} // namespace Kve
