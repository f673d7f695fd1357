#pragma once
// Kind 5: the operator list of an item's number format, with the samples
// of 100 and -100 run through it.

#include "editor/CRowGridPage.h"
#include "editor/OperatorListModel.h"
#include "layout/CRynexItem.h"

#include <memory>

class QLineEdit;

class CPropOperator : public CRowGridPage
{
    Q_OBJECT
public:
    explicit CPropOperator(CSheetFormatSpecifier& sheet);
    ~CPropOperator() override;

    void InitDialog() override;
    bool Apply() override;

    /// The item whose operators are edited; the caller copies it in and out.
    CRynexItem item{-1};
    /// "[ Manual ]" (0) and the layout's number items by uid.
    std::vector<std::string> sourceTexts;
    std::vector<std::int32_t> sourceValues;

    std::string SampleText(int index) const;

protected:
    void ListChanged() override { ComputeSamples(); }
    bool KeepsSelectionOnEdit() const override { return false; }

private:
    void ComputeSamples();

    std::unique_ptr<OperatorListModel> m_model;
    QLineEdit* m_results[2] = {};
};
