#pragma once
// The record lists of CAD-engine projects on Qt widgets: a combo box or a
// list widget as ISetupCombo, a tree widget in report style as
// IRecordListCtrl. The item data is kept under Qt::UserRole.
#include "cad/engine/IRecordListCtrl.h"
#include "core/ISetupCombo.h"

class QComboBox;
class QListWidget;
class QTreeWidget;

class ComboBoxList : public ISetupCombo
{
public:
    explicit ComboBoxList(QComboBox& combo) : m_combo(combo) {}
    void ResetContent() override;
    void SetRedraw(bool on) override;
    int AddString(const std::string& text, std::intptr_t data) override;
    void SetCurSel(int index) override;
    int GetCount() const override;
    void EnableWindow(bool enable) override;

private:
    QComboBox& m_combo;
};

class ListWidgetList : public ISetupCombo
{
public:
    explicit ListWidgetList(QListWidget& list) : m_list(list) {}
    void ResetContent() override;
    void SetRedraw(bool on) override;
    int AddString(const std::string& text, std::intptr_t data) override;
    void SetCurSel(int index) override;
    int GetCount() const override;
    void EnableWindow(bool enable) override;

private:
    QListWidget& m_list;
};

class TreeWidgetListCtrl : public IRecordListCtrl
{
public:
    explicit TreeWidgetListCtrl(QTreeWidget& tree) : m_tree(tree) {}
    void SetFullRowSelect() override;
    void DeleteColumn(int column) override;
    int ClientWidth() const override;
    void InsertColumn(int column, const std::string& caption, int width) override;
    void DeleteAllItems() override;
    int InsertItem(const std::string& text, std::intptr_t data) override;
    void SetItemText(int item, int column, const std::string& text) override;
    int GetItemCount() const override;
    void EnableWindow(bool enable) override;

private:
    QTreeWidget& m_tree;
};
