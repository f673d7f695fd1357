#pragma once
// Kind 1: the number format specifier, sampled with two values (integers
// for an integer item) through the layout engine's checked mask formatter.

#include "editor/CMaskFormatPage.h"

class CPropNumberFormat : public CMaskFormatPage
{
    Q_OBJECT
public:
    explicit CPropNumberFormat(CSheetFormatSpecifier& sheet);

    void InitDialog() override;
    void SetActive() override { PreviewWithFocus(); }
    bool Apply() override;

protected:
    void Preview() override;
};
