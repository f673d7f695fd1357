#pragma once
// The run-time class of a cell kind: the grid makes new cells, and changes a
// cell's kind, from one of these.

class CGridCellBase;

struct CellClass
{
    const char* name = nullptr;
    CGridCellBase* (*create)() = nullptr;
};

/// The run-time class of cell type T (T derives from CGridCellBase and is
/// default-constructible).
template <class T> const CellClass* RuntimeCellClass()
{
    static const CellClass cls{T::kClassName, []() -> CGridCellBase* { return new T; }};
    return &cls;
}
