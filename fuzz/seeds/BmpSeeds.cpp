// Seeds of the BMP target: images written by CDIB itself (an 8 × 8 image of
// every fourth colour, an odd width that pads its rows, one made from a
// picture) and read back.

#include "fuzz/seeds/Seeds.h"

#include "ui/CDIB.h"

#include <QColor>
#include <QImage>

#include <sstream>

namespace KveFuzz
{

namespace
{

Seed Written(const char* name, const CDIB& dib)
{
    std::ostringstream out;
    Require(dib.Write(out), std::string(name) + " write");
    std::istringstream in(out.str());
    CDIB back;
    Require(back.Read(in) && back.GetWidth() == dib.GetWidth() && back.GetHeight() == dib.GetHeight() &&
                back.GetPixel(1, 1) == dib.GetPixel(1, 1),
            name);
    return {name, out.str()};
}

} // namespace

std::vector<Seed> BmpSeeds()
{
    std::vector<Seed> seeds;
    {
        CDIB dib;
        Require(dib.Create(8, 8), "bmp create");
        for (std::int32_t y = 0; y < 8; ++y)
            for (std::int32_t x = 0; x < 8; ++x)
                *dib.GetPixelAddress(x, y) = static_cast<std::uint8_t>(4 * (8 * y + x));
        seeds.push_back(Written("gradient-8x8.bmp", dib));
    }
    {
        CDIB dib;
        Require(dib.Create(3, 5), "bmp create");
        *dib.GetPixelAddress(1, 1) = 200;
        *dib.GetPixelAddress(2, 4) = 17;
        seeds.push_back(Written("odd-width-3x5.bmp", dib));
    }
    {
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(QColor(10, 120, 240));
        picture.setPixelColor(1, 1, QColor(255, 0, 0));
        seeds.push_back(Written("from-picture-6x4.bmp", CDIB(picture)));
    }
    return seeds;
}

} // namespace KveFuzz
