#pragma once
// The Windows system colours the grid names, taken from the application's
// palette: one table maps each to a palette role, so a palette change is a
// colour change for every control. Also the conversions COLORREF <-> QColor.

#include "ui/GridTypes.h"

#include <QColor>

enum SysColour : int
{
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_WINDOW = 5,
    COLOR_MENU = 4,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_INACTIVEBORDER = 11,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
};

/// The colour of a system colour index from the application palette; black
/// for an index the table does not know.
COLORREF GetSysColor(int index);

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// System metrics the layout rules use (scroll-bar sizes of the current style).
int GetHScrollHeight(); ///< SM_CYHSCROLL
int GetVScrollWidth();  ///< SM_CXVSCROLL
int GetHScrollArrowWidth(); ///< SM_CXHSCROLL
int GetMenuHeight();        ///< SM_CYMENU: one line of a menu bar
