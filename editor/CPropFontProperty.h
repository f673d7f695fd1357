#pragma once
// Kind 10: the font of an item's view property, with a sample label in the
// resulting font and colours. The caller copies the view property in and
// out and gives the context, the parent's view property and the display
// settings.

#include "editor/CFormatPage.h"
#include "editor/FontPropertyModel.h"
#include "layout/CRynexHeader.h"
#include "layout/CRynexViewProperty.h"

#include <memory>

class CLabel;
class CPropertyGridView;

class CPropFontProperty : public CFormatPage
{
    Q_OBJECT
public:
    explicit CPropFontProperty(CSheetFormatSpecifier& sheet);
    ~CPropFontProperty() override;

    void InitDialog() override;
    void SetActive() override { ShowSample(); }

    CRynexViewProperty view;
    FontContext context = FontContext::None;
    const CRynexViewProperty* parentView = nullptr;
    const CQDisplay* display = nullptr;

    CPropertyGridView* Grid() const { return m_grid; }
    CLabel* SampleLabel() const { return m_sample; }

private:
    void ShowSample();
    int ColourScheme() const;

    CQDisplay m_defaultDisplay;
    std::unique_ptr<FontPropertyModel> m_model;
    CPropertyGridView* m_grid = nullptr;
    CLabel* m_sample = nullptr;
};
