// BMP files: CDIB reads the file image, then its pixels are read back as
// the drawing code reads them (by index, by colour, as a picture) and
// copied into an image of its own size.

#include "fuzz/FuzzInput.h"
#include "ui/CDIB.h"

#include <QImage>
#include <QSize>

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(KveFuzz::Text(data, size));
    CDIB dib;
    if (!dib.Read(in))
        return 0;
    const std::int32_t w = dib.GetWidth(), h = dib.GetHeight();
    for (std::int32_t y : {0, h / 2, h - 1, h})
        for (std::int32_t x : {0, w / 2, w - 1, w})
            (void)dib.GetPixel(x, y);
    (void)dib.GetNumColors();
    (void)dib.ToImage();
    QSize pictureSize;
    QImage picture;
    dib.CreateBitmap(pictureSize, picture);
    CDIB copy;
    if (w > 0 && h > 0 && copy.Create(w, h))
        dib.CopyBits(&copy, 0, 0, w, h, 0, 0, 0);
    std::ostringstream out;
    dib.Write(out);
    return 0;
}
