#pragma once
// The item property grid on a grid control: built, shown and read back
// through the model of the selected item.

#include "editor/ItemPropertyGrid.h"

class CBtnDataBase;
class CGridCtrl;

/// Two columns (labels fixed), 61 rows, none without an item; labels, help
/// tips, cell kinds and choice lists.
void BuildItemGrid(CGridCtrl& grid, CBtnDataBase* buttons, const ItemPropertyGrid& model, bool tooltips);
/// Row visibility, texts, colours and read-only looks for the item.
void ShowItemProperties(CGridCtrl& grid, CBtnDataBase* buttons, ItemPropertyGrid& model);
/// Writes every modified value cell back and refreshes the grid; what
/// changed.
ItemPropertyGrid::ReadResult ReadItemGrid(CGridCtrl& grid, CBtnDataBase* buttons, ItemPropertyGrid& model,
                                          bool tooltips);
