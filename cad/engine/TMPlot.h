#pragma once
// Drawing by the engine: the plot window hands its primitives, in pixels,
// to four callbacks registered once per process, which draw them onto
// whatever the running plot installed (a `TMPlotTarget`). The user
// interface gives the target its painter form; tests record the calls.

namespace Kve::TM
{

using SetColourCallback = void (*)(int index);
using PixelCallback = void (*)(int x, int y);

struct TMGraphicCallbacks
{
    SetColourCallback setColour = nullptr;
    PixelCallback moveTo = nullptr;
    PixelCallback lineTo = nullptr;
    PixelCallback drawPoint = nullptr;
};

/// Registers the drawing callbacks for every engine of the process.
int P3RegisterCallbacksGraphic(SetColourCallback setColour, PixelCallback moveTo, PixelCallback lineTo,
                               PixelCallback drawPoint, void* unused);
TMGraphicCallbacks RegisteredGraphicCallbacks();

} // namespace Kve::TM

/// A surface a project is plotted onto: a pen colour (0x00BBGGRR), pen
/// moves and lines in pixels, y downwards.
class TMPlotTarget
{
public:
    virtual ~TMPlotTarget() = default;
    /// The rectangle painted when the plot is given none: left, top, right, bottom.
    virtual void PaintRect(int rect[4]) const = 0;
    virtual void SetPen(unsigned colour) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
};
