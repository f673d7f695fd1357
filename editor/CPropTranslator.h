#pragma once
// Kind 6: an item's translation table and its no-data text. The grid
// edits a working copy of the rules, which OK writes into `translator`.

#include "editor/CRowGridPage.h"
#include "editor/TranslatorRulesModel.h"

#include <memory>
#include <string>
#include <vector>

class QLineEdit;

class CPropTranslator : public CRowGridPage
{
    Q_OBJECT
public:
    explicit CPropTranslator(CSheetFormatSpecifier& sheet);
    ~CPropTranslator() override;

    void InitDialog() override;
    bool Apply() override;

    /// The caller's copy of the item's translator and no-data text.
    CRynexTranslator translator;
    std::string noDataText;

    QLineEdit* NoDataEdit() const { return m_noData; }
    const std::vector<CRynexTranslator::TextTrans>& WorkingRules() const { return m_rules; }

private:
    std::vector<CRynexTranslator::TextTrans> m_rules;
    std::unique_ptr<TranslatorRulesModel> m_model;
    QLineEdit* m_noData = nullptr;
};
