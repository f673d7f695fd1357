#pragma once
// The shape the mask pages share: a mask edit, Test, one or two sample
// results, a description and, for some, a link to a reference page. Test
// runs the page's preview; typing enables Test again; OK is refused with
// message 2002 when the (first) result is "#ERROR".

#include "editor/CFormatPage.h"

#include <string>

class CHyperlinkStatic;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CMaskFormatPage : public CFormatPage
{
    Q_OBJECT
public:
    struct Shape
    {
        const char* maskLabel;
        int resultCount;      ///< 1 or 2
        bool multiLineResult; ///< the view page's result
        const char* description;
        const char* link; ///< null: no link
    };

    QLineEdit* MaskEdit() const { return m_mask; }
    QPushButton* TestButton() const { return m_test; }
    std::string Mask() const;
    std::string Result(int index) const;

    /// Runs the preview, disables Test and gives the mask the focus with
    /// its text selected.
    void PreviewWithFocus();

protected:
    CMaskFormatPage(CSheetFormatSpecifier& sheet, const Shape& shape);

    /// Computes the results from Mask() and shows them with SetResult.
    virtual void Preview() = 0;
    void SetMask(const std::string& mask);
    void SetResult(int index, const std::string& label, const std::string& text);
    /// Shows a UTF-8 text (a name as the disk has it) as result `index`.
    void SetResultUtf8(int index, const std::string& text);
    /// Preview without focus; false (after message 2002, with the mask
    /// focused) when the first result is "#ERROR".
    bool PreviewAccepted();

    /// Alt with a letter in the mask edit: Test's mnemonic runs Test (also
    /// while Test is disabled after a sample: the sample is taken again);
    /// no Alt combination types its letter into the mask.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_mask;
    QPushButton* m_test;
    QLabel* m_labels[2] = {};
    QLineEdit* m_results[2] = {};
    QPlainTextEdit* m_multiLine = nullptr;
};
