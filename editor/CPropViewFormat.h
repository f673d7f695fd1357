#pragma once
// Kind 8: the view specifier of a display item, previewed on a Line
// Offset item. The mask is the page's own member, set and read by the
// caller.

#include "editor/CMaskFormatPage.h"

#include <string>

class CPropViewFormat : public CMaskFormatPage
{
    Q_OBJECT
public:
    explicit CPropViewFormat(CSheetFormatSpecifier& sheet);

    void InitDialog() override;
    void SetActive() override { PreviewWithFocus(); }
    bool Apply() override;

    std::string mask;

protected:
    void Preview() override;
};
