#pragma once
// What the text, time and view pages show for a mask. Text and time go
// through the layout engine's own formats, so that the preview is what an
// output writes; the view specifier is expanded over a fixed display item.

#include "core/CKVETime.h"

#include <string>

/// The text sample, "The Matrix", through a user-defined text format;
/// "#ERROR" for a mask that asks for anything but one text argument or
/// that gives nothing.
std::string PreviewTextMask(const std::string& mask);

/// `time` through a user-defined time format with the mask; "#ERROR" when
/// the mask cannot be applied or gives nothing.
std::string PreviewTimeMask(const std::string& mask, const CKVETime& time);

/// The view specifier over the sample display item: value "987.20", parent
/// "Steered Node", label "Line Offset", unit "m" / "Meters".
std::string PreviewViewMask(const std::string& mask);
