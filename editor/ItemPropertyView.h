#pragma once
// The item property grid on a grid control: built, shown and read back
// through the model of the selected item.

#include "editor/ItemPropertyGrid.h"

class CBtnDataBase;
class CGridCtrl;
class IEditorPageHost;

/// Two columns (labels fixed), 61 rows, none without an item; labels, help
/// tips, cell kinds and choice lists.
void BuildItemGrid(CGridCtrl& grid, CBtnDataBase* buttons, const ItemPropertyGrid& model, bool tooltips);
/// Row visibility, texts, colours and read-only looks for the item.
void ShowItemProperties(CGridCtrl& grid, CBtnDataBase* buttons, ItemPropertyGrid& model);
/// A click or double click on a value cell with a button: the file dialog
/// of "Filename:" (the item's file path); true when the item changed. The
/// format, operator, translator, view and font sheets open through the
/// format specifier sheet's pages.
bool OnItemGridButton(CGridCtrl& grid, CBtnDataBase* buttons, ItemPropertyGrid& model, int row, int col,
                      IEditorPageHost& host);
/// Writes every modified value cell back and refreshes the grid; what
/// changed.
ItemPropertyGrid::ReadResult ReadItemGrid(CGridCtrl& grid, CBtnDataBase* buttons, ItemPropertyGrid& model,
                                          bool tooltips);
