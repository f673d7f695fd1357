/*
 * Edits the operator list of an item's number format in a row grid and shows what the list makes
 * of two sample values. The samples are computed when the page is built, on each ListChanged() and
 * again in Apply().
 */
#include "editor/CPropOperator.h"

#include "editor/CSheetFormatSpecifier.h"
#include "layout/LayoutText.h"
#include "ui/DialogControlHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{
constexpr double kSamples[2] = {100.0, -100.0};
// The formats give the labels "+100.0 becomes" and "-100.0 becomes"; the first needs the + flag to
// show its sign.
constexpr const char* kSampleFormats[2] = {"%+.1lf becomes", "%.1lf becomes"};
} // namespace

CPropOperator::CPropOperator(CSheetFormatSpecifier& sheet) : CRowGridPage(sheet, "Operators") {}

CPropOperator::~CPropOperator() = default;

void CPropOperator::InitDialog()
{
    // The model is built on this format's operators, so an item without a number format gets an
    // empty one first.
    if (!item.property.nrFormat)
        item.property.nrFormat = std::make_unique<CRynexNrFormat>();
    m_model = std::make_unique<OperatorListModel>(item.property.nrFormat->operators, sourceTexts,
                                                  sourceValues);
    BuildGrid(*m_model);
    auto* sample = new QGroupBox(QStringLiteral("Sample"), this);
    auto* grid = new QGridLayout(sample);
    for (int i = 0; i < 2; ++i)
    {
        auto* label =
            new QLabel(QString::fromStdString(FormatText(kSampleFormats[i], kSamples[i])), sample);
        SetDlgItemId(label, 1015 + i);
        m_results[i] = new QLineEdit(sample);
        m_results[i]->setReadOnly(true);
        SetDlgItemId(m_results[i], 1006 + i);
        grid->addWidget(label, i, 0);
        grid->addWidget(m_results[i], i, 1);
    }
    PageLayout()->addWidget(sample);
    Fill(-1, false);
    ComputeSamples();
}

void CPropOperator::ComputeSamples()
{
    for (int i = 0; i < 2; ++i)
        if (m_results[i])
            SetFieldText(m_results[i], QString::fromStdString(m_model->Sample(kSamples[i])));
}

std::string CPropOperator::SampleText(int index) const
{
    return m_results[index] ? m_results[index]->text().toStdString() : std::string();
}

bool CPropOperator::Apply()
{
    // Nothing is copied back, since the edited list belongs to the page's own item.
    ComputeSamples();
    return true;
}
