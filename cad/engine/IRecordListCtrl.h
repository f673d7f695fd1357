#pragma once
// A report-style list control as the record lists fill it: the user
// interface implements this over its own widget.
#include <cstdint>
#include <string>

class IRecordListCtrl
{
public:
    virtual ~IRecordListCtrl() = default;
    virtual void SetFullRowSelect() = 0;
    virtual void DeleteColumn(int column) = 0;
    virtual int ClientWidth() const = 0;
    virtual void InsertColumn(int column, const std::string& caption, int width) = 0;
    virtual void DeleteAllItems() = 0;
    /// Appends an item; returns its index.
    virtual int InsertItem(const std::string& text, std::intptr_t data) = 0;
    virtual void SetItemText(int item, int column, const std::string& text) = 0;
    virtual int GetItemCount() const = 0;
    virtual void EnableWindow(bool enable) = 0;
};
