/*
 * Converts between packed colours and their text, red in the lowest byte: RGB(10,20,30) is
 * 0x1E140A.
 */
#include "editor/RgbColourText.h"

#include <cstdio>

std::string RgbColourText(std::int32_t rgb)
{
    char text[40];
    std::snprintf(text, sizeof text, "RGB(%d,%d,%d)", rgb & 0xFF, (rgb >> 8) & 0xFF,
                  (rgb >> 16) & 0xFF);
    return text;
}

bool ReadRgbColourText(const std::string& text, std::int32_t& rgb)
{
    int red = 0, green = 0, blue = 0;
    char end = 0;
    // The fourth conversion captures the closing bracket, so a missing one fails; blanks between
    // the parts are accepted.
    if (std::sscanf(text.c_str(), " RGB ( %d , %d , %d %c", &red, &green, &blue, &end) != 4 ||
        end != ')')
        return false;
    for (int part : {red, green, blue})
        if (part < 0 || part > 255)
            return false;
    rgb = red | (green << 8) | (blue << 16);
    return true;
}
