#pragma once
// The editors behind the button cells of the item property grid: the file
// dialog of "Filename:" and the format specifier sheet for the format
// specifier, the operators, the translation, the view specifier and the
// font.

#include "editor/ItemPropertyGrid.h"

class CBtnDataBase;
class CGridCtrl;
class IEditorPageHost;

/// Runs the editor of a button row (3, 24, 42, 43, 50, 55) of column 1,
/// not while the layout settings are locked; true when the item changed.
/// The grid shows the item's state afterwards.
bool OnItemGridButton(CGridCtrl& grid, CBtnDataBase* buttons, ItemPropertyGrid& model, int row, int col,
                      IEditorPageHost& host);
