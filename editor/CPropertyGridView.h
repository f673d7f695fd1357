#pragma once
// A grid of label and value rows over a PropertyGridModel: choice cells as
// combo boxes, read-only cells on the tool-tip colour, hidden rows at
// height 0. An edit is read back, the grid filled again and Changed sent.

#include "editor/PropertyGridModel.h"

#include <QTableWidget>

#include <functional>

class CPropertyGridView : public QTableWidget
{
    Q_OBJECT
public:
    CPropertyGridView(PropertyGridModel& model, QWidget* parent);

    void Fill();
    /// Asks for the height that shows every shown row, no vertical
    /// scrolling; from then on again at every fill (a choice may show rows).
    void FitHeightToRows();
    /// Chooses or types a row's text as the user would.
    void EditRow(int row, const std::string& text);
    /// Opens the editor of a "User Defined:" row: `editor` gets the sheet
    /// kind and the text and returns false when cancelled.
    using MaskEditor = std::function<bool(int kind, std::string& text)>;
    void SetMaskEditor(MaskEditor editor) { m_maskEditor = std::move(editor); }
    /// Value texts left (0), centred (1) or right (2).
    void SetValueAlignment(int alignment) { m_alignment = alignment; }
    /// The "..." of a row (or a double click on it).
    void EditMask(int row);
    /// Labels carry their rows' help tips while the editor's tip option is on.
    void ShowTips(bool shown);

signals:
    void Changed();

private:
    PropertyGridModel& m_model;
    MaskEditor m_maskEditor;
    bool m_filling = false;
    int m_alignment = 0;
    bool m_fitHeight = false;
};
