/*
 * Parses a colour-scale text into an interpolate_map by splitting it into tokens, turning each
 * middle token into a stop and adding one outer stop at either end.
 */
#include "cad/draw2d/ColourScale.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <vector>

#include <boost/tokenizer.hpp>

#include "cad/draw2d/HexConversion.h"

namespace Kve
{
namespace
{
constexpr float step = 0.00001f;

std::vector<std::string> split_tokens(const std::string& text)
{
    // Empty tokens must survive so that the first and last stay the outer colours: "|5:FF0000|"
    // still yields three tokens.
    boost::char_separator<char> separator("|", "", boost::keep_empty_tokens);
    boost::tokenizer<boost::char_separator<char>> tokens(text, separator);
    return {tokens.begin(), tokens.end()};
}
} // namespace

color hex_colour(const std::string& text)
{
    // Anything above the low 24 bits is masked away, and an empty text converts to 0, which gives
    // opaque black.
    const std::uint32_t h = hex_to_uint(text);
    return color{static_cast<float>((h >> 16) & 255u) / 255.0f, static_cast<float>((h >> 8) & 255u) / 255.0f,
                 static_cast<float>(h & 255u) / 255.0f, 1.0f};
}

interpolate_map parse_colour_scale(const std::string& text)
{
    const std::vector<std::string> tokens = split_tokens(text);
    interpolate_map ramp;
    if (tokens.size() < 3)
        return ramp;
    const color below = hex_colour(tokens.front());
    const color above = hex_colour(tokens.back());
    float smallest = std::numeric_limits<float>::max();
    float largest = std::numeric_limits<float>::lowest();
    for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
        std::istringstream in(tokens[i]);
        float value = 0.0f;
        char separator = 0;
        std::string colourText;
        in >> value >> separator >> colourText;
        const float key = ramp.count(value) != 0 ? value + step : value;
        ramp[key] = hex_colour(colourText);
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    }
    // With stops at 0 and 10 the outer colours land at -0.00001 and about 10.00001, where lookup
    // clamps to them.
    ramp[smallest - step] = below;
    ramp[largest + step] = above;
    return ramp;
}
} // namespace Kve
