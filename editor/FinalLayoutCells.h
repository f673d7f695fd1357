#pragma once
// Texts of the final layout page's view cells and how typed texts are read
// back into an item's view property: font size source and size, row and
// column.

#include <cstdint>
#include <string>

/// View source flags of the font size.
constexpr std::int32_t SizeFromDisplay = 0x100;
constexpr std::int32_t SizeFromParent = 0x200;
constexpr std::int32_t SizeOwn = 0x400;

struct FontSizeChoice
{
    /// -1 from the display, -2 from the parent, else an own size (6 to 900).
    std::int32_t value = -1;
};

/// A typed size: "dis..." from the display; "par..." from the parent (a
/// top-level item: the display); -1, -2 likewise; 6 to 900 an own size;
/// anything else from the parent for a sub-item, the display otherwise.
FontSizeChoice ParseFontSizeText(const std::string& text, bool subItem);

/// Sets the size source flags and, for an own size, the size; true when
/// the resulting value (-1, -2 or the size) differs from the stored size.
bool ApplyFontSize(const FontSizeChoice& choice, std::int32_t& sourceFlags, std::int32_t& size);

/// The size cell: the size when own, else "[From Parent]" or "[From Display]".
std::string FontSizeCellText(std::int32_t sourceFlags, std::int32_t size);

/// A row or column cell: the text's leading integer (0 without digits),
/// 0 below 1.
std::int32_t ReadRowOrColumn(const std::string& text);
