// The pictures of bitmap menu items: lists loaded from bitmap resources,
// the washed-out and shadow copies, swatches, embossed disabled pictures,
// the hand-drawn tick and bullet.
#include "ui/CBitmapMenu.h"

#include "ui/SysColours.h"
#include "ui/WinRect.h"

#include <QPainter>
#include <QPixmap>

#include <array>

using namespace Kve;

namespace
{

// COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are taken apart
// and put together again. The result is fully opaque.
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

/// Each pixel passed through `change` (ARGB32 in, ARGB32 out).
template <class Change> QImage MapPixels(const QImage& source, Change change)
{
    // The conversion gives one 32-bit value per pixel, which the cast of the scan line below
    // relies on, and leaves the source picture untouched.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = change(row[x]);
    }
    return image;
}

/// A list picture drawn on the button face, as an opaque image.
QImage OnButtonFace(const QPixmap& picture)
{
    // Transparent parts take the button face colour, the one MakeWashedOut and MakeShadow leave
    // alone and MaskedPicture can make transparent again.
    QImage image(picture.size(), QImage::Format_ARGB32);
    image.fill(Rgb(GetSysColor(COLOR_BTNFACE)));
    QPainter painter(&image);
    painter.drawPixmap(0, 0, picture);
    return image;
}

/// Appends the washed-out and shadow copies of the list's image `index`.
void AddCopies(CImageList& list, int index)
{
    // The copies go to the end of the list, washed-out first and shadow second. Both keep face
    // pixels exactly as they are, so masking with the face colour afterwards restores the
    // transparent background.
    const QImage face = OnButtonFace(list.Image(index));
    const COLORREF mask = GetSysColor(COLOR_BTNFACE);
    list.Add(QPixmap::fromImage(CBitmapMenu::MaskedPicture(CBitmapMenu::MakeWashedOut(face), mask)));
    list.Add(QPixmap::fromImage(CBitmapMenu::MaskedPicture(CBitmapMenu::MakeShadow(face), mask)));
}

} // namespace

QImage CBitmapMenu::MaskedPicture(const QImage& picture, COLORREF mask)
{
    const QRgb key = Rgb(mask);
    // Alpha is left out of the comparison. Every pixel of the mask colour becomes transparent,
    // including those inside the drawing.
    return MapPixels(picture, [key](QRgb c) { return (c | 0xFF000000) == key ? qRgba(0, 0, 0, 0) : c; });
}

int CBitmapMenu::GetBitmapColorCount(int bitsPerPixel, int colorsUsed)
{
    // A stated palette size wins over the one implied by the depth. Depths without a palette, such
    // as 24, give 0.
    if (colorsUsed > 0)
        return colorsUsed;
    switch (bitsPerPixel)
    {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

QImage CBitmapMenu::LoadSysColorBitmap(int bitmapId)
{
    const QImage bitmap = FindBitmapResource(bitmapId);
    // Only 16-colour pictures are recoloured; the null image tells LoadBitmapIntoList to use the
    // bitmap as it is.
    if (bitmap.isNull() || GetBitmapColorCount(bitmap.depth(), bitmap.colorCount()) != 16)
        return {};
    // The standard button colours become the present system colours.
    const std::array<std::pair<QRgb, QRgb>, 4> map{{
        {qRgb(0, 0, 0), Rgb(GetSysColor(COLOR_BTNTEXT))},
        {qRgb(128, 128, 128), Rgb(GetSysColor(COLOR_BTNSHADOW))},
        {qRgb(192, 192, 192), Rgb(GetSysColor(COLOR_BTNFACE))},
        {qRgb(255, 255, 255), Rgb(GetSysColor(COLOR_BTNHIGHLIGHT))},
    }};
    // Each pixel is compared in its original colour and replaced at most once, so a system colour
    // that equals a later entry of the map is not changed again.
    return MapPixels(bitmap, [&map](QRgb c) {
        for (const auto& [from, to] : map)
            if ((c | 0xFF000000) == from)
                return to;
        return c;
    });
}

bool CBitmapMenu::LoadBitmapIntoList(CImageList& list, int bitmapId, bool withCopies) const
{
    QImage bitmap = LoadSysColorBitmap(bitmapId);
    if (bitmap.isNull())
        bitmap = FindBitmapResource(bitmapId);
    // The size check also guards the division by the list's width below.
    if (bitmap.isNull() || list.Width() <= 0 || list.Height() <= 0)
        return false;
    const int first = list.GetImageCount();
    // A strip 64 wide in a list of width 16 gives 4 pictures, and one 70 wide also 4, the last 6
    // columns being left out. A bitmap narrower than the list still gives one.
    const int count = std::max(1, bitmap.width() / list.Width());
    for (int i = 0; i < count; ++i)
    {
        const QImage piece = bitmap.copy(i * list.Width(), 0, list.Width(), list.Height());
        list.Add(QPixmap::fromImage(MaskedPicture(piece, MaskColour())));
    }
    // `first` was taken before anything was added. With 3 images in the list and a single new one,
    // the picture gets index 3, its washed-out copy 4 and its shadow 5.
    if (withCopies)
        AddCopies(list, first);
    return true;
}

// The new list holds the picture at 0, the washed-out copy at 1 and the shadow at 2.
std::unique_ptr<CImageList> CBitmapMenu::CopyListImage(const CImageList* source, int index)
{
    if (!source || index < 0 || !source->HasImage(index))
        return nullptr;
    auto target = std::make_unique<CImageList>(source->Width(), source->Height());
    target->Add(source->Image(index));
    AddCopies(*target, 0);
    return target;
}

// An index without an image gives a plain square in the button face colour, not a null image.
QImage CBitmapMenu::RenderListImage(const CImageList& list, int index) const
{
    QImage image(m_imageWidth, m_imageHeight, QImage::Format_ARGB32);
    image.fill(Rgb(GetSysColor(COLOR_BTNFACE)));
    if (list.HasImage(index))
    {
        QPainter painter(&image);
        painter.drawPixmap(0, 0, list.Image(index));
    }
    return image;
}

QImage CBitmapMenu::MakeWashedOut(const QImage& picture)
{
    const QRgb face = Rgb(GetSysColor(COLOR_BTNFACE));
    return MapPixels(picture, [face](QRgb c) {
        // Background pixels must keep the exact face colour, or AddCopies could not mask them out
        // afterwards.
        if ((c | 0xFF000000) == face || qAlpha(c) == 0)
            return c;
        const COLORREF light = LightenColor(RGB(qRed(c), qGreen(c), qBlue(c)), 0.3);
        return qRgba(GetRValue(light), GetGValue(light), GetBValue(light), qAlpha(c));
    });
}

QImage CBitmapMenu::MakeShadow(const QImage& picture)
{
    const QRgb face = Rgb(GetSysColor(COLOR_BTNFACE));
    const COLORREF shadow = IsClassicTheme() ? LightenColor(GetSysColor(COLOR_BTNSHADOW), 0.5)
                                             : GetSysColor(COLOR_BTNSHADOW);
    return MapPixels(picture, [face, shadow](QRgb c) {
        // All ink gets the same opaque colour, so the shadow is a flat silhouette, and partly
        // transparent pixels become solid.
        return (c | 0xFF000000) == face || qAlpha(c) == 0 ? c : Rgb(shadow);
    });
}

QImage CBitmapMenu::MakeSwatchBitmap(COLORREF fill, COLORREF frame, int hatch, QSize swatch) const
{
    const QSize size(m_imageWidth, m_imageHeight);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Rgb(IsThemed() ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_MENU)));
    // Centres the swatch: 16 wide in an image 24 wide leaves 4 on the left.
    const QRect rect(QPoint((size.width() - swatch.width()) / 2, (size.height() - swatch.height()) / 2), swatch);
    QPainter painter(&image);
    static constexpr std::array<Qt::BrushStyle, 6> kHatches{Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                            Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // An index outside 0 to 5, such as -1, means a solid fill. A pattern brush paints only its
    // lines, so white is laid under it first.
    if (hatch >= 0 && hatch < int(kHatches.size()))
    {
        painter.fillRect(rect, Qt::white);
        painter.fillRect(rect, QBrush(ToQColor(fill), kHatches[std::size_t(hatch)]));
    }
    else
        painter.fillRect(rect, ToQColor(fill));
    Draw3dRect(painter, rect, ToQColor(frame), ToQColor(frame));
    return image;
}

namespace
{

/// Draws the embossed look of `ink` (true where the picture has ink): the
/// highlight one pixel right and down, the shadow in place.
void Emboss(QPainter& painter, const QPoint& point, const QImage& picture, COLORREF background,
            const std::function<bool(QRgb)>& ink)
{
    // One pixel larger each way, since the highlight of the last column and row falls outside the
    // picture.
    QImage canvas(picture.width() + 1, picture.height() + 1, QImage::Format_ARGB32);
    canvas.fill(Rgb(background));
    const QRgb light = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)), shadow = Rgb(GetSysColor(COLOR_BTNSHADOW));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (ink(picture.pixel(x, y)))
                canvas.setPixel(x + 1, y + 1, light);
    // Where both colours meet, the shadow wins: with ink at (0,0) and (1,1), the highlight at
    // (1,1) is painted over and only the one at (2,2) stays.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (ink(picture.pixel(x, y)))
                canvas.setPixel(x, y, shadow);
    painter.drawImage(point, canvas);
}

} // namespace

void CBitmapMenu::DrawDisabledImage(QPainter& painter, const QPoint& point, const QImage& picture,
                                    COLORREF background) const
{
    const QRgb face = Rgb(GetSysColor(COLOR_BTNFACE)), light = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
    Emboss(painter, point, picture, background, [face, light](QRgb c) {
        // Alpha is ignored, so the picture should already be drawn on the face colour, as
        // RenderListImage does; a transparent black pixel would count as ink.
        c |= 0xFF000000;
        return c != face && c != light;
    });
}

void CBitmapMenu::DrawDisabledImageDib(QPainter& painter, const QPoint& point, const QImage& picture,
                                       COLORREF background) const
{
    // Black and white by the picture's own background: everything else is ink.
    const QRgb face = Rgb(GetSysColor(COLOR_BTNFACE));
    // Unlike in DrawDisabledImage, pixels of the highlight colour count as ink here.
    Emboss(painter, point, picture, background, [face](QRgb c) { return (c | 0xFF000000) != face; });
}

void CBitmapMenu::DrawCheckMark(QPainter& painter, int x, int y, COLORREF colour)
{
    // Top of each column's 3-pixel bar: the tick goes down to 4 in the third column, then up to 0
    // in the seventh, filling 7 by 7 pixels.
    static constexpr std::array<int, 7> kTop{2, 3, 4, 3, 2, 1, 0};
    for (int k = 0; k < 7; ++k)
        painter.fillRect(QRect(x + k, y + kTop[std::size_t(k)], 1, 3), ToQColor(colour));
}

void CBitmapMenu::DrawRadioBullet(QPainter& painter, int x, int y, COLORREF colour)
{
    // Saved and restored so that the caller's pen and brush survive.
    painter.save();
    painter.setPen(ToQColor(colour));
    painter.setBrush(ToQColor(colour));
    painter.drawEllipse(QRect(x, y, 5, 5));
    painter.restore();
}
