/*
 * Previews a number mask by running two fixed values through the layout engine's own formatter.
 * SampleNumberMask picks the values and labels by item type, and FormatNumberSample does the
 * formatting and turns the engine's failures into the one error text the page shows.
 */
#include "editor/NumberFormatSamples.h"

#include "layout/CRynexNrFormat.h"

#include <cstdio>

namespace
{

// The labels' formats are the page's own constants.
std::string SampleLabel(const char* format, int value)
{
    // A longer label would be cut to 63 characters and still end in a null.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string SampleLabel(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

std::string FormatNumberSample(const std::string& mask, double value, bool integerItem)
{
    CRynexNrFormat format;
    format.type = CRynexNrFormat::TypeUserDefined;
    format.flags = integerItem ? CRynexNrFormat::FlagInteger : 0u;
    format.SetMask(mask);
    std::string text = format.Format(value);
    // An empty result counts as a failure only for a mask that has text; an empty mask may well
    // print nothing.
    if (text == "#error" || (text.empty() && !mask.empty()))
        return kErrorSample;
    return text;
}

MaskSamples SampleNumberMask(const std::string& mask, bool integerItem)
{
    MaskSamples samples;
    double first = 0.123456789;
    double second = -99.9876542321;
    if (integerItem)
    {
        first = 100;
        second = -99;
        // The width pads the numbers so that both labels line up: "  100 becomes" and "  -99
        // becomes".
        samples.firstLabel = SampleLabel("%5d becomes", 100);
        samples.secondLabel = SampleLabel("%5d becomes", -99);
    }
    else
    {
        samples.firstLabel = SampleLabel("%16.9lf becomes", first);
        samples.secondLabel = SampleLabel("%16.10lf becomes", second);
    }
    samples.first = FormatNumberSample(mask, first, integerItem);
    samples.second = FormatNumberSample(mask, second, integerItem);
    // A failure of either sample is shown for both, as one verdict on the mask.
    if (samples.first == kErrorSample || samples.second == kErrorSample)
        samples.first = samples.second = kErrorSample;
    return samples;
}
