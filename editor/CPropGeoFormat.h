#pragma once
// Kind 3: the geographic format specifier, sampled on a latitude and a
// longitude whose hemispheres the user can swap.

#include "editor/CMaskFormatPage.h"
#include "editor/GeoFormatSamples.h"

class QCheckBox;

class CPropGeoFormat : public CMaskFormatPage
{
    Q_OBJECT
public:
    explicit CPropGeoFormat(CSheetFormatSpecifier& sheet);

    void InitDialog() override;
    void SetActive() override { PreviewWithFocus(); }
    bool Apply() override;

    QCheckBox* SwapBox() const { return m_swap; }
    GeoSampleValues samples;

protected:
    void Preview() override;

private:
    int DisplayStyle() const;

    QCheckBox* m_swap;
};
