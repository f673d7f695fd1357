/*
 * Edits translation rules in a row grid, with a field for the text shown when there is no data.
 * The model works on m_rules, a copy taken in InitDialog(), and only Apply() writes the rules and
 * the text to the public fields, so a cancelled page leaves both as the caller set them.
 */
#include "editor/CPropTranslator.h"

#include "editor/CSheetFormatSpecifier.h"
#include "ui/DialogControlHelpers.h"
#include "ui/GridDraw.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CPropTranslator::CPropTranslator(CSheetFormatSpecifier& sheet)
    : CRowGridPage(sheet, "Translation Table")
{
}

CPropTranslator::~CPropTranslator() = default;

void CPropTranslator::InitDialog()
{
    // Copied before the model is made, because the model edits this vector.
    m_rules = translator.Rules();
    m_model = std::make_unique<TranslatorRulesModel>(m_rules, Sheet().translatorContext[0],
                                                     Sheet().translatorContext[1] != 0);
    BuildGrid(*m_model);
    auto* group = new QGroupBox(this);
    SetDlgItemId(group, 1024);
    auto* row = new QHBoxLayout(group);
    auto* label = new QLabel(QStringLiteral("Value when there is no data:"), group);
    SetDlgItemId(label, 1055);
    m_noData = new QLineEdit(AnsiToQString(noDataText), group);
    // Shows the start of a text too long for the field.
    m_noData->setCursorPosition(0);
    SetDlgItemId(m_noData, 1006);
    row->addWidget(label);
    row->addWidget(m_noData, 1);
    PageLayout()->addWidget(group);
    Fill(-1, false);
}

bool CPropTranslator::Apply()
{
    noDataText = QStringToAnsi(m_noData->text());
    // A fresh table, so that the flags follow the rules as they now are.
    CRynexTranslator edited;
    for (const CRynexTranslator::TextTrans& rule : m_rules)
        edited.AddRule(rule);
    translator = edited;
    return true;
}
