#pragma once
// What the number page shows for a mask: two sample values formatted the
// way the layout engine formats an item with that user mask, so that the
// preview and the output agree. The mask is never handed to printf itself.

#include <string>

struct MaskSamples
{
    std::string firstLabel;
    std::string secondLabel;
    std::string first;
    std::string second;
};

/// The text shown for a mask that cannot be applied.
inline constexpr const char* kErrorSample = "#ERROR";

/// The number page's samples: 100 and -99 for an integer item, else
/// 0.123456789 and -99.9876542321. A refused mask gives "#ERROR" twice; an
/// empty mask gives two empty results.
MaskSamples SampleNumberMask(const std::string& mask, bool integerItem);

/// One value formatted with the user mask as the layout engine does;
/// "#ERROR" when the mask is refused or yields nothing.
std::string FormatNumberSample(const std::string& mask, double value, bool integerItem);
