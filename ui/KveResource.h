#pragma once
// The program-wide picture set: one small picture per resource id, drawn at
// the size of a toolbar size class. The pictures are made, not stored: an
// id always gives the same picture, and different ids differ in shape and
// colour, so a toolbar or a navigation bar stays recognisable.

#include <QImage>
#include <QSize>

#include <cstdint>

namespace Kve
{

/// A picture's resource id (the values the programs' command sets name).
using RegisteredIcons = std::int32_t;

/// Toolbar size classes 0 (16 x 15 pictures) to 4 (64 x 64).
enum ButtonSize : int
{
    kButtonSize16 = 0,
    kButtonSize24 = 1,
    kButtonSize32 = 2,
    kButtonSize48 = 3,
    kButtonSize64 = 4,
};

/// Which of a button's pictures: 0 normal, 1 hot, 2 disabled.
enum ImageListMode : int
{
    kImageNormal = 0,
    kImageHot = 1,
    kImageDisabled = 2,
};

/// 0 true colour; 1 the sixteen standard colours only.
enum PaletteMode : int
{
    kPaletteTrueColour = 0,
    kPaletteSixteen = 1,
};

/// Picture size of a size class; classes outside 0..4 count as 0.
QSize ResourceImageSize(int sizeClass);
/// Button size (picture plus border) of a size class.
QSize ResourceButtonSize(int sizeClass);

/// The picture of `id` at the size of `sizeClass`, transparent around the
/// shape (ARGB32).
QImage DrawResourceImage(RegisteredIcons id, int sizeClass, int mode = kImageNormal,
                         int paletteMode = kPaletteTrueColour);

} // namespace Kve
