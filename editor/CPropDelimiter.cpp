/*
 * Builds a grid page for picking delimiter codes, with a sample line that is refreshed on each
 * list change. InitDialog decodes codesText, so it must be set beforehand, and Apply encodes
 * m_codes back into it.
 */
#include "editor/CPropDelimiter.h"

#include "ui/DialogControlHelpers.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CPropDelimiter::CPropDelimiter(CSheetFormatSpecifier& sheet) : CRowGridPage(sheet, "Delimiters") {}

CPropDelimiter::~CPropDelimiter() = default;

void CPropDelimiter::InitDialog()
{
    m_codes = ReadDelimiterCodes(codesText);
    m_model = std::make_unique<DelimiterListModel>(m_codes, extendedList);
    BuildGrid(*m_model);
    auto* group = new QGroupBox(QStringLiteral("Sample"), this);
    m_sample = new QPlainTextEdit(group);
    m_sample->setReadOnly(true);
    m_sample->setMaximumHeight(50);
    SetDlgItemId(m_sample, 1006);
    (new QVBoxLayout(group))->addWidget(m_sample);
    PageLayout()->addWidget(group);
    Fill(-1, false);
    ShowSample();
}

void CPropDelimiter::ShowSample()
{
    // m_sample stays null until InitDialog has created it, which is after m_model, so this one
    // test covers both pointers.
    if (m_sample)
        m_sample->setPlainText(QString::fromLatin1(m_model->Sample().c_str()));
}

std::string CPropDelimiter::SampleText() const
{
    return m_model ? m_model->Sample() : std::string();
}

bool CPropDelimiter::Apply()
{
    codesText = WriteDelimiterCodes(m_codes);
    return true;
}
