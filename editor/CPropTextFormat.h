#pragma once
// Kind 0: the text format specifier, previewed on "The Matrix".

#include "editor/CMaskFormatPage.h"

class CPropTextFormat : public CMaskFormatPage
{
    Q_OBJECT
public:
    explicit CPropTextFormat(CSheetFormatSpecifier& sheet);

    void InitDialog() override;
    void SetActive() override { PreviewWithFocus(); }
    bool Apply() override;

protected:
    void Preview() override;
};
