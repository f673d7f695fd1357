#pragma once
// A page of the format specifier sheet. The sheet makes the page of its
// kind, runs its initialisation when shown, lets it refuse OK and tells it
// when the sheet is cancelled. Pages keep their editing in models the tests
// drive directly; the page only moves values between model and controls.

#include <QWidget>

class CSheetFormatSpecifier;

class CFormatPage : public QWidget
{
    Q_OBJECT
public:
    /// The page starts as a hidden child of the sheet, which places it when shown.
    explicit CFormatPage(CSheetFormatSpecifier& sheet);

    /// Fills the controls from the page's members (dialog initialisation).
    virtual void InitDialog() = 0;
    /// The page became the shown page.
    virtual void SetActive() {}
    /// OK: false keeps the sheet open.
    virtual bool Apply() { return true; }
    /// The sheet was cancelled or closed.
    virtual void Cancel() {}

protected:
    CSheetFormatSpecifier& Sheet() const { return m_sheet; }

private:
    CSheetFormatSpecifier& m_sheet;
};

/// The page of the sheet's kind; null for kinds without one here.
CFormatPage* CreateFormatPage(CSheetFormatSpecifier& sheet);

/// Message 2002 with a warning icon, through the core notifier.
void ShowInvalidSpecifierMessage();
