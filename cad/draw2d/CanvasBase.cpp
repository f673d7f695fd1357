/*
 * Shifts a text anchor left by part of the text width and up by part of the font height to find
 * the cell's top-left corner.
 */
#include "cad/draw2d/CanvasBase.h"

namespace Kve::canvas
{
point_type aligned_text_origin(const point_type& anchor, std::int32_t alignment, double width, double ascent,
                               double descent)
{
    point_type origin = anchor;
    const std::int32_t horizontal = alignment % 3; // keeps the sign of a negative alignment
    if (horizontal == 1)
        origin.x -= width / 2.0;
    else if (horizontal == 2)
        origin.x -= width;
    // Alignment 7 with width 4 and ascent 2 moves the origin 2 left and 2 up.
    if (alignment >= 3 && alignment <= 5)
        origin.y -= ascent / 2.0;
    else if (alignment >= 6 && alignment <= 8)
        origin.y -= ascent;
    else if (alignment >= 9 && alignment <= 11)
        origin.y -= ascent + descent;
    return origin;
}
} // namespace Kve::canvas
