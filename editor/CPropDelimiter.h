#pragma once
// Kind 4: the field delimiter of a layout's output, as a list of
// characters with a sample line. The caller sets the codes text and the
// extended-list flag and reads the codes text back after OK.

#include "editor/CRowGridPage.h"
#include "editor/DelimiterListModel.h"

#include <memory>

class QPlainTextEdit;

class CPropDelimiter : public CRowGridPage
{
    Q_OBJECT
public:
    explicit CPropDelimiter(CSheetFormatSpecifier& sheet);
    ~CPropDelimiter() override;

    void InitDialog() override;
    bool Apply() override;

    std::string codesText;
    bool extendedList = false;

    std::string SampleText() const;

protected:
    void ListChanged() override { ShowSample(); }

private:
    void ShowSample();

    std::vector<std::int32_t> m_codes;
    std::unique_ptr<DelimiterListModel> m_model;
    QPlainTextEdit* m_sample = nullptr;
};
