/*
 * Turns the request's flag word into one generator choice, testing bits in a fixed order so that
 * the first match wins.
 */
#include "editor/GeneratorFlags.h"

namespace
{

bool HasAll(std::uint32_t flags, std::uint32_t bits)
{
    return (flags & bits) == bits;
}

// The lowest style bit wins: flags 4 + 64 give style 3, and 4 + 16 + 32 give style 1. With no
// style bit the result is 0.
int ControllerViewStyle(std::uint32_t flags)
{
    constexpr std::uint32_t styleBits[] = {16, 32, 64, 128};
    for (int style = 1; style <= 4; ++style)
        if (HasAll(flags, styleBits[style - 1]))
            return style;
    return 0;
}

} // namespace

GeneratorChoice DecodeGeneratorFlags(std::uint32_t flags)
{
    GeneratorChoice choice;
    if (HasAll(flags, 1))
        choice.kind = GeneratorKind::VisualWorks;
    else if (HasAll(flags, 2))
        choice.kind = GeneratorKind::Kml;
    else if (HasAll(flags, 4))
    {
        choice.kind = GeneratorKind::ControllerView;
        choice.style = ControllerViewStyle(flags);
    }
    else
        choice.controllerViewPage = HasAll(flags, 128);
    return choice;
}
