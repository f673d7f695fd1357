#pragma once
// The set-up functions with which the dialogs prepare a grid in one call and
// turn each cell into the editor it needs by a flag word.

#include "ui/GridTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CGridCtrl;
class CGridCellBase;
class CBtnDataBase;
class CImageList;

// Cell kind flags.
constexpr std::uint32_t GCK_READONLY_TEXT = 0x0001, GCK_TEXT = 0x0002, GCK_CHECK = 0x0004, GCK_COMBO = 0x0008,
                        GCK_IMAGE = 0x0010, GCK_BROWSE = 0x0020, GCK_SPIN = 0x0040, GCK_TIME = 0x0080,
                        GCK_DATE = 0x0100, GCK_MASKED = 0x0200, GCK_INFO = 0x0400, GCK_DISABLED = 0x0800,
                        GCK_INACTIVE = 0x1000, GCK_FIXED_INFO = 0x2000, GCK_BUTTON_TEXT = 0x4000;

/// What a dialog passes to fill the cells once the counts are set.
class IGridSetup
{
public:
    virtual ~IGridSetup() = default;
    virtual bool SetupGrid(CGridCtrl& grid) = 0;
};

bool InitGridControl(CGridCtrl& grid, int columns, int rows, IGridSetup* setup, CImageList* images, int fixedRows,
                     int fixedColumns, bool rowHeightFromScrollBar);

void SetGridCellKind(CGridCtrl& grid, CBtnDataBase* buttonData, int row, int col, std::uint32_t flags,
                     std::string text, std::uint32_t format, int margin, int image,
                     const std::vector<std::string>* options, const std::vector<std::uint32_t>* values, bool sorted);

void SetGridCellLook(CGridCellBase* cell, std::uint32_t flags, const std::string& text, bool check,
                     const std::string* date);
