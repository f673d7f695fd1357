/*
 * Paints a small tab icon from a fixed table, indexed by the page kind: a rounded tile in the
 * row's colour with a white mark on top. Nothing is cached, so each call paints a new picture.
 */
#include "editor/FormatTabImages.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace
{
struct TabPicture
{
    // Read as Latin-1, so a byte above 0x7F such as \xB0 is one character.
    const char* mark;
    QRgb colour;
};

// A short mark on a tinted tile: the pages are told apart at a glance.
constexpr std::array<TabPicture, 12> kPictures{{{"T", 0x2F6FBF},
                                                 {"#", 0x2F9F4F},
                                                 {"t", 0xBF7F1F},
                                                 {"\xB0", 0x7F3FBF},
                                                 {",", 0x5F5F5F},
                                                 {"+", 0xBF2F2F},
                                                 {"=", 0x1F8F8F},
                                                 {"F", 0x8F6F2F},
                                                 {"V", 0x3F3F9F},
                                                 {"E", 0xAF2F7F},
                                                 {"A", 0x4F7F2F},
                                                 {"?", 0x7F7F7F}}};
} // namespace

QIcon FormatTabImage(int kind)
{
    // The table is indexed directly below, so this test must come first.
    if (kind < 0 || kind >= static_cast<int>(kPictures.size()))
        return {};
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // QColor built from a QRgb ignores the alpha byte, so these values without one still paint
    // opaque.
    painter.setBrush(QColor(kPictures[kind].colour));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(kPictures[kind].mark));
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    return QIcon(picture);
}
