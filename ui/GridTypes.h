#pragma once
// The small value types every part of the grid control shares: colours as
// Windows COLORREF words (red in the low byte), the text-drawing flags, the
// cell state bits, cell ids and ranges, rectangles with Windows edges, the
// logical font record, the item record and the notification codes the grid
// reports to its parent.

#include <cstdint>
#include <string>
#include <utility>

class CGridCtrl;

using COLORREF = std::uint32_t;
using LPARAM = std::intptr_t;

constexpr COLORREF CLR_DEFAULT = 0xFF000000u;
constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

// Text-drawing flags (the values of the Windows DrawText flags, which the
// grid stores in its cells and set-up tables).
constexpr std::uint32_t DT_LEFT = 0x0000, DT_CENTER = 0x0001, DT_RIGHT = 0x0002, DT_VCENTER = 0x0004,
                        DT_BOTTOM = 0x0008, DT_WORDBREAK = 0x0010, DT_SINGLELINE = 0x0020,
                        DT_EXPANDTABS = 0x0040, DT_NOCLIP = 0x0100, DT_CALCRECT = 0x0400,
                        DT_NOPREFIX = 0x0800, DT_END_ELLIPSIS = 0x8000;

// Cell state bits.
constexpr std::uint32_t GRIDCELL_FOCUSED = 0x01, GRIDCELL_SELECTED = 0x02, GRIDCELL_DROPHILITED = 0x04,
                        GRIDCELL_READONLY = 0x08, GRIDCELL_FIXED = 0x10, GRIDCELL_FIXEDROW = 0x20,
                        GRIDCELL_FIXEDCOL = 0x40, GRIDCELL_MODIFIED = 0x80;

// Item record mask bits.
constexpr std::uint32_t GVIF_TEXT = 0x001, GVIF_IMAGE = 0x002, GVIF_PARAM = 0x004, GVIF_STATE = 0x008,
                        GVIF_BKCLR = 0x010, GVIF_FGCLR = 0x020, GVIF_FORMAT = 0x040, GVIF_FONT = 0x080,
                        GVIF_MARGIN = 0x100, GVIF_ALL = 0xFFFFFFFFu;

// Notification codes (the list-view and common-control codes the parent knows).
constexpr int NM_CLICK = -2, NM_DBLCLK = -3, NM_RCLICK = -5;
constexpr int LVN_ITEMCHANGING = -100, LVN_ITEMCHANGED = -101, LVN_BEGINDRAG = -109,
              LVN_BEGINLABELEDIT = -105, LVN_ENDLABELEDIT = -106, LVN_ODCACHEHINT = -113,
              LVN_GETDISPINFOA = -150;
/// The click report that the window system posts as WM_COMMAND with the
/// grid's control id; it travels through the same handler under this code.
constexpr int GVN_COMMAND = 0x0111;
/// A character typed on a cell the keyboard cannot edit (its value comes
/// from a sheet or a dialog): the notification's `typed` holds it. An owner
/// that takes it (opens the cell's sheet with it) returns non-zero; else the
/// grid refuses it with a sign at the cell.
constexpr int GVN_TYPEDCHAR = -300;

// Key codes of the Windows virtual keys the grid and its editors pass on as
// "exit keys" and "first characters".
constexpr int VK_LBUTTON = 1, VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32,
              VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
              VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_F2 = 113;

// What opens an in-place editor is either a key (one of the codes above) or
// a typed character. The characters ! " # $ % & ' ( share their codes with
// page up ... down arrow, so a typed character travels marked.
constexpr int GRID_TYPED_CHAR = 0x10000;
constexpr int GridTypedChar(unsigned char c) { return GRID_TYPED_CHAR | c; }
constexpr bool IsGridTypedChar(int first) { return (first & GRID_TYPED_CHAR) != 0; }
constexpr char GridTypedCharOf(int first) { return char(first & 0xFF); }

/// The control id of the in-place editors.
constexpr int IDC_INPLACE_CONTROL = 8;

/// A rectangle with the Windows edge rules: right and bottom lie one past
/// the last pixel for drawing, and the grid's cell rectangles are built
/// inclusive (right = left + width - 1) as the grid computes them.
struct CRect
{
    int left = 0, top = 0, right = 0, bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    bool PtInRect(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    void DeflateRect(int dx, int dy) { left += dx; right -= dx; top += dy; bottom -= dy; }
    void InflateRect(int dx, int dy) { DeflateRect(-dx, -dy); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    bool operator==(const CRect&) const = default;
};

struct CPoint
{
    int x = 0, y = 0;
    bool operator==(const CPoint&) const = default;
};

struct CSize
{
    int cx = 0, cy = 0;
    bool operator==(const CSize&) const = default;
};

/// A cell's row and column; (-1, -1) is no cell.
struct CCellID
{
    int row = -1, col = -1;
    CCellID() = default;
    CCellID(int r, int c) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID&) const = default;
};

/// An inclusive block of cells.
struct CCellRange
{
    int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
    CCellRange() = default;
    CCellRange(int r0, int c0, int r1, int c1) : minRow(r0), minCol(c0), maxRow(r1), maxCol(c1) {}
    bool IsValid() const { return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && minRow <= maxRow && minCol <= maxCol; }
    bool InRange(int row, int col) const { return row >= minRow && row <= maxRow && col >= minCol && col <= maxCol; }
    int Count() const { return (maxRow - minRow + 1) * (maxCol - minCol + 1); }
    bool operator==(const CCellRange&) const = default;
};

/// The logical font record the cells store (the fields the grid uses of a
/// Windows LOGFONT): height in pixels (negative: character height), weight
/// (400 normal, 700 bold), escapement in tenths of a degree, and the face.
struct LogFont
{
    std::int32_t height = 0;
    std::int32_t weight = 400;
    std::int32_t escapement = 0;
    bool italic = false;
    bool underline = false;
    std::string faceName;
    bool operator==(const LogFont&) const = default;
};

/// The grid's item record.
struct GridItem
{
    int row = 0;
    int col = 0;
    std::uint32_t mask = 0;
    std::uint32_t state = 0;
    std::uint32_t format = 0;
    int image = -1;
    COLORREF backColour = CLR_DEFAULT;
    COLORREF textColour = CLR_DEFAULT;
    LPARAM data = 0;
    LogFont font;
    std::uint32_t margin = 0;
    std::string text; ///< Windows-1252
};

/// The notification header with an item record: display-information
/// requests and the end-of-editing reports carry one.
struct GridDispInfo
{
    void* window = nullptr; ///< the sending window (grid or editor)
    int controlId = 0;
    int code = 0;
    GridItem item;

    /// The report an in-place editor sends when editing of a cell ends:
    /// its text and the key that ended it.
    static GridDispInfo EndOfEdit(void* window, int controlId, int row, int col, std::string text,
                                  LPARAM key = 0)
    {
        GridDispInfo info;
        info.window = window;
        info.controlId = controlId;
        info.code = LVN_ENDLABELEDIT;
        info.item.row = row;
        info.item.col = col;
        info.item.mask = GVIF_TEXT | GVIF_PARAM;
        info.item.text = std::move(text);
        info.item.data = key;
        return info;
    }
};

/// What the parent receives: the code, the cell, the item record when the
/// code carries one, and the range of a cache hint.
struct GridNotification
{
    int code = 0;
    int row = -1;
    int column = -1;
    /// The character of GVN_TYPEDCHAR (in the grid's 8-bit text).
    char typed = 0;
    GridDispInfo* dispInfo = nullptr;
    CCellRange cacheHint;
};
